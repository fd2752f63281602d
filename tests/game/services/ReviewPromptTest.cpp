// The review prompt: when it is due, that it stops for good once answered, one flow at a time,
// and the desktop dialog's three answers.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "game/flow/ExtrasPanel.h"
#include "game/flow/GameSceneController.h"
#include "game/foundation/Service.h"
#include "game/services/DesktopServices.h"
#include "game/services/ExternalLinks.h"
#include "game/services/RatingController.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using Quillon::Ratings::RatingController;
using Quillon::Services::PlatformServices;
using Quillon::Services::ReviewChoice;
using Quillon::Services::ScopedPlatformServices;
using vc::test::RecordingOpener;
using vc::test::ScriptedReview;

// The default of -1 tells a count that was never stored from a stored 0.
int TimesLoaded() { return engine::Preferences::Shared().GetInt(RatingController::kTimesLoadedKey, -1); }

struct ReviewPrompt : vc::test::ServicesFixture {
  std::shared_ptr<ScriptedReview> review = std::make_shared<ScriptedReview>();
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::unique_ptr<ScopedPlatformServices> services;

  void SetUp() override {
    ServicesFixture::SetUp();
    services = std::make_unique<ScopedPlatformServices>(PlatformServices{opener, review, nullptr});
  }
  // The base ends the engine first, so a controller that is still alive is destroyed while the
  // scripted review service is installed.
  void TearDown() override {
    ServicesFixture::TearDown();
    services.reset();
  }
  // Makes the controller on first use, and again after Restart or after a test has destroyed it. A
  // new controller has the default threshold, so tests that need another one set it again after a
  // restart.
  RatingController* Controller() {
    if (!RatingController::instanceExists())
      engine::SceneObject::Create("Ratings")->AddComponent<RatingController>();
    return RatingController::instance();
  }
};

// Relies on the default threshold: a count of 1 is below it, a count of 2 reaches it and starts a
// flow.
TEST_F(ReviewPrompt, TheFirstRequestOnlyCountsAndTheSecondAsks) {
  RatingController* rating = Controller();
  rating->RequestRating();
  EXPECT_EQ(TimesLoaded(), 1);
  EXPECT_TRUE(review->requests.empty());
  rating->RequestRating();
  EXPECT_EQ(TimesLoaded(), 2);
  EXPECT_EQ(review->requests.size(), 1u);
}

// Each row answers the first flow one way, then restarts the game and asks again.
TEST_F(ReviewPrompt, AFlowsOutcomeDecidesWhetherTheGameEverAsksAgain) {
  struct Case {
    const char* what;
    bool requestOk;
    bool launchOk;
    bool askedAfterRestart;
  };
  const Case cases[] = {
      {"completed", true, true, false},
      {"launch failed", true, false, true},
      {"request failed", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes the count and the answer stored by the previous row. With the threshold at 1, the very
    // next request is due.
    engine::Preferences::Shared().DeleteAll();
    Controller()->amountOfTimesToOpenAppBeforeReviewRequest = 1;
    Controller()->RequestRating();
    ASSERT_EQ(review->requests.size(), 1u);
    review->AnswerRequest(c.requestOk);
    // The launch is asked for only after a successful request. Without one the launches queue is
    // empty, and AnswerLaunch must not be called.
    if (c.requestOk) review->AnswerLaunch(c.launchOk);
    EXPECT_FALSE(Controller()->flowRunning());
    EXPECT_EQ(RatingController::ReviewLeft(), c.requestOk && c.launchOk);
    // Closes and reopens the preferences file, so the second ReviewLeft check reads what was
    // really saved. The scripted review belongs to the fixture, not the engine, and keeps its
    // queues across the restart.
    Restart();
    EXPECT_EQ(RatingController::ReviewLeft(), c.requestOk && c.launchOk);
    Controller()->amountOfTimesToOpenAppBeforeReviewRequest = 1;
    Controller()->RequestRating();
    ASSERT_EQ(review->requests.size(), c.askedAfterRestart ? 1u : 0u);
    // Answers the flow that this row left waiting, so its request is not still queued when the
    // next row expects exactly one.
    if (c.askedAfterRestart) review->AnswerRequest(false);
  }
}

// Requests while a flow runs only count: no second dialog, and the running flow's own outcome
// is what gets stored.
TEST_F(ReviewPrompt, OneFlowAtATimeAndItsOutcomeIsItsOwn) {
  RatingController* rating = Controller();
  rating->amountOfTimesToOpenAppBeforeReviewRequest = 1;
  rating->RequestRating();
  rating->RequestRating();
  rating->RequestRating();
  // All three requests are counted, but the second and third find the first flow still waiting and
  // start none of their own.
  EXPECT_EQ(TimesLoaded(), 3);
  EXPECT_EQ(rating->flowsStarted(), 1);
  ASSERT_EQ(review->requests.size(), 1u);
  review->AnswerRequest(true);
  review->AnswerLaunch(true);
  EXPECT_TRUE(RatingController::ReviewLeft());
  // The next failure cannot take it back: no flow starts any more.
  rating->RequestRating();
  EXPECT_TRUE(review->requests.empty());
}

TEST_F(ReviewPrompt, AFlowThatEndsAfterItsControllerIsGoneChangesNothing) {
  Controller()->amountOfTimesToOpenAppBeforeReviewRequest = 1;
  Controller()->RequestRating();
  // The scripted service still holds the completion of a controller that no longer exists.
  // Answering it must neither launch the dialog nor store a result, nor touch the destroyed
  // object.
  engine::DestroyImmediate(&Controller()->sceneObject());
  review->AnswerRequest(true);
  EXPECT_TRUE(review->launches.empty());
  EXPECT_FALSE(RatingController::ReviewLeft());
}

TEST_F(ReviewPrompt, WithNoStoreEveryFlowFailsAndStaysDue) {
  // Takes over from the fixture's services for the rest of the test body. As a local it ends
  // before TearDown releases the outer scope, so the two scopes close in reverse order.
  ScopedPlatformServices none(PlatformServices::Null());
  Controller()->RequestRating();
  Controller()->RequestRating();
  Controller()->RequestRating();
  EXPECT_FALSE(RatingController::ReviewLeft());
  EXPECT_FALSE(Controller()->flowRunning());
  // The first request only counts; the second and third each start a flow that fails on the spot,
  // which makes 2.
  EXPECT_EQ(Controller()->flowsStarted(), 2);
}

// Scenario buttons and reset offer the prompt; the game scene's opening load does not.
TEST_F(ReviewPrompt, OnlyScenarioChangesThePlayerMakesCount) {
  // The builder is empty because only the act of changing scenes matters here.
  engine::Template first{"First", [](engine::SceneObject&) {}};
  Controller();
  auto* o = engine::SceneObject::Create("GameSceneController");
  // Kept inactive until defaultScene is set, so the component does not come to life without a
  // scene to load.
  o->SetActive(false);
  auto* scenes = o->AddComponent<GameSceneController>();
  scenes->defaultScene = &first;
  o->SetActive(true);
  Frames(2);
  // Still the -1 default: the opening load has stored no count at all.
  EXPECT_EQ(TimesLoaded(), -1);
  scenes->SetScene(&first);
  EXPECT_EQ(TimesLoaded(), 1);
  scenes->SetScene(&first);
  EXPECT_EQ(TimesLoaded(), 2);
  // The second change brought the count to the default threshold of 2, so one flow has been asked
  // for by now.
  EXPECT_EQ(review->requests.size(), 1u);
  // Stores the answer directly, without finishing the flow that is still waiting, to show that the
  // stored key alone stops the count.
  engine::Preferences::Shared().SetInt(RatingController::kReviewLeftKey, 1);
  scenes->SetScene(&first);
  EXPECT_EQ(TimesLoaded(), 2) << "once a review is left the count stops";
}

// The desktop stand-in: the in-game dialog and its three answers.
struct DesktopReview : vc::test::ServicesFixture {
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::shared_ptr<Quillon::Services::DesktopReviewService> review =
      std::make_shared<Quillon::Services::DesktopReviewService>();
  std::unique_ptr<ScopedPlatformServices> services;
  Quillon::External::LinkTable savedLinks = Quillon::External::LinkTable::Shared();
  // Belongs to the canvas, so it must not be used once a test has destroyed the canvas.
  Quillon::UI::ReviewDialogView* view = nullptr;

  void SetUp() override {
    ServicesFixture::SetUp();
    services = std::make_unique<ScopedPlatformServices>(PlatformServices{opener, review, nullptr});
    // Both the store page and the review page are filled in, so the first row of the dialog test
    // also shows that the review page is the one preferred.
    Quillon::External::LinkTable links;
    links.playStoreUrl = "https://store.example/voidcarver";
    links.reviewUrl = "https://voidcarver.example/review";
    Quillon::External::LinkTable::SetShared(links);
    Build();
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    services.reset();
    Quillon::External::LinkTable::SetShared(savedLinks);
  }
  void Build() {
    engine::SceneObject* host = Quillon::UI::BuildReviewDialog(*canvas);
    view = host->GetComponent<Quillon::UI::ReviewDialogView>();
    // A threshold of 1 makes the first request due, so one call is enough to bring up the dialog.
    engine::SceneObject::Create("Ratings")->AddComponent<RatingController>()->amountOfTimesToOpenAppBeforeReviewRequest = 1;
  }
  // The dialog reference is tested first because it can be empty.
  bool DialogOpen() { return view->dialog && view->dialog->activeSelf(); }
  // Goes through the button component, as a player's press would. A failed ASSERT leaves only this
  // function, not the test that called it.
  void Press(const char* button) {
    engine::SceneObject* o = Find(canvas, button);
    ASSERT_NE(o, nullptr) << button;
    o->GetComponent<Quillon::UI::UIButtonReviewChoice>()->OnButtonPressed();
  }
};

// Leaving a review and declining both settle the matter for good, while Later keeps the prompt
// due. Only the first answer opens a page.
TEST_F(DesktopReview, EachAnswerOfTheDialog) {
  struct Case {
    const char* button;
    bool reviewLeft;
    bool opensPage;
  };
  const Case cases[] = {
      {"LeaveReviewButton", true, true},
      {"NoThanksButton", true, false},
      {"LaterButton", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    RatingController::instance()->RequestRating();
    ASSERT_TRUE(DialogOpen());
    Press(c.button);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(RatingController::ReviewLeft(), c.reviewLeft);
    EXPECT_EQ(opener->opened, c.opensPage ? std::vector<std::string>{"https://voidcarver.example/review"}
                                          : std::vector<std::string>{});
    // A new run, a fresh store.
    review = std::make_shared<Quillon::Services::DesktopReviewService>();
    // The old scope has to end before the new one begins. Assigning straight away would construct
    // the new scope first and destroy the old one after it.
    services.reset();
    services = std::make_unique<ScopedPlatformServices>(PlatformServices{opener, review, nullptr});
    opener->opened.clear();
    // Removes the stored answer and count, so the single request of the next row is due again.
    engine::Preferences::Shared().DeleteAll();
  }
}

TEST_F(DesktopReview, TheDialogShowsAtMostOnceARun) {
  RatingController::instance()->RequestRating();
  Press("LaterButton");
  // Later left the prompt due, so this request does start a flow. The service has already shown
  // its dialog in this run and ends the flow at once, without an answer from the player.
  RatingController::instance()->RequestRating();
  EXPECT_FALSE(DialogOpen());
  EXPECT_FALSE(RatingController::instance()->flowRunning());
  EXPECT_TRUE(review->shownThisRun());
}

TEST_F(DesktopReview, WithNoPageToReviewOnTheDialogNeverShows) {
  // An empty table has neither a review page nor a store page. The flow then fails at once and
  // nothing is stored, so the prompt stays due.
  Quillon::External::LinkTable::SetShared({});
  RatingController::instance()->RequestRating();
  EXPECT_FALSE(DialogOpen());
  EXPECT_FALSE(RatingController::instance()->flowRunning());
  EXPECT_FALSE(RatingController::ReviewLeft());
}

TEST_F(DesktopReview, ADialogLeftUnansweredWhenItsSceneGoesCountsAsLater) {
  RatingController::instance()->RequestRating();
  ASSERT_TRUE(DialogOpen());
  // Takes the dialog and its view along while the flow waits for an answer. The controller is not
  // under the canvas and survives; if the flow were not ended here, it would count as running and
  // hold back later requests.
  engine::DestroyImmediate(canvas);
  EXPECT_FALSE(RatingController::instance()->flowRunning());
  EXPECT_FALSE(RatingController::ReviewLeft());
  // The prompt must also withdraw from the registry, or later callers would get a pointer to a
  // destroyed object.
  EXPECT_EQ(Quillon::Utilities::Service<Quillon::Services::ReviewPrompt>::Get(), nullptr);
}

}  // namespace
