// Achievements: the sign-in and the button's visibility, the local profile's store, the events
// that unlock them and the window that lists them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/ExtrasPanel.h"
#include "game/foundation/Service.h"
#include "game/services/AchievementTracker.h"
#include "game/services/Achievements.h"
#include "game/services/CloudController.h"
#include "game/services/DesktopServices.h"
#include "game/services/ExternalLinks.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/WeaponController.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using Quillon::Cloud::CloudController;
using Quillon::Cloud::UIButtonShowAchievements;
using Quillon::Services::LocalProfileGameService;
using Quillon::Services::PlatformServices;
using Quillon::Services::ScopedPlatformServices;
namespace Ids = Quillon::Cloud::GPGSIds;

// Follows achievements from the sign-in, through play events and stored progress, to the buttons
// and the window that show them. CloudController passes requests to whichever game service is
// installed, and the sign-in's answer reaches the buttons through its static event. The scripted
// service keeps each sign-in pending until the test answers it, which lets a test look at the time
// in between; tests of stored progress install the local profile service over it. A button counts
// as visible only if it is opaque enough, interactable and blocking raycasts, so a faded but still
// clickable button does not pass as hidden by alpha alone being checked elsewhere.
bool Visible(engine::ui::CanvasGroup* g) { return g->alpha > 0.5f && g->interactable && g->blocksRaycasts; }

struct Achievements : vc::test::ServicesFixture {
  // Shared with the installed services, so the test can answer requests and read counts on the
  // very object the controller talks to.
  std::shared_ptr<vc::test::ScriptedGames> games = std::make_shared<vc::test::ScriptedGames>();
  std::unique_ptr<ScopedPlatformServices> services;

  void SetUp() override {
    ServicesFixture::SetUp();
    services = std::make_unique<ScopedPlatformServices>(PlatformServices{nullptr, nullptr, games});
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    // Released after the base teardown, so whatever that teardown runs still finds the scripted
    // service installed.
    services.reset();
  }
  // Creates a controller only when none exists, so a test can call it again after a restart or
  // just to get the current one.
  CloudController* Cloud() {
    if (!CloudController::instanceExists()) engine::SceneObject::Create("Cloud")->AddComponent<CloudController>();
    return CloudController::instance();
  }
  engine::ui::CanvasGroup* AchievementsButton() {
    engine::SceneObject* o = engine::SceneObject::Create("AchievementsButton");
    // Kept inactive until both components are there, so the button finds its CanvasGroup when it
    // is enabled.
    o->SetActive(false);
    auto* g = o->AddComponent<engine::ui::CanvasGroup>();
    o->AddComponent<UIButtonShowAchievements>();
    o->SetActive(true);
    return g;
  }
};

TEST_F(Achievements, TheButtonIsHiddenUntilTheSignInAndShownAfter) {
  Cloud();
  engine::ui::CanvasGroup* button = AchievementsButton();
  Frames();  // the controller's first frame starts the sign-in
  EXPECT_FALSE(Visible(button));
  ASSERT_EQ(games->signIns.size(), 1u);
  // No frame runs between the answer and the check: the button has to change within the answer
  // itself.
  games->AnswerSignIn(true);
  EXPECT_TRUE(Visible(button));
}

// A button made after the sign-in (the menu built again after a scene load) shows at once.
TEST_F(Achievements, AButtonBuiltAfterTheSignInIsVisibleFromTheStart) {
  // This test makes no controller and sends no sign-in event, so the button has to take its first
  // state from the service.
  games->signedIn = true;
  EXPECT_TRUE(Visible(AchievementsButton()));
  games->signedIn = false;
  EXPECT_FALSE(Visible(AchievementsButton()));
}

TEST_F(Achievements, ReadingTheStateStartsNoSignInAndOnlyOneIsEverInFlight) {
  CloudController* cloud = Cloud();
  Frames();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(CloudController::IsSocialAuthenticated());
  AchievementsButton();
  // The start's request is still unanswered, so this call must not add a second one.
  CloudController::AuthenticateUser();
  EXPECT_EQ(cloud->signInAttempts(), 1);
  EXPECT_EQ(games->signIns.size(), 1u);
  // A failed attempt leaves the player free to ask again.
  games->AnswerSignIn(false);
  EXPECT_FALSE(CloudController::SignInInFlight());
  CloudController::AuthenticateUser();
  // One attempt from the start and one after the failure; the calls made while a request was
  // pending or after success are not counted.
  EXPECT_EQ(cloud->signInAttempts(), 2);
  games->AnswerSignIn(true);
  CloudController::AuthenticateUser();
  EXPECT_EQ(cloud->signInAttempts(), 2) << "no attempt once signed in";
}

// After a failed sign-in the player may ask again from the extras panel; the button goes once
// signed in.
TEST_F(Achievements, TheSignInButtonIsThePlayersRequest) {
  CloudController* cloud = Cloud();
  Frames();
  games->AnswerSignIn(false);
  engine::SceneObject* panel = Quillon::UI::BuildExtrasPanel(*canvas);
  // The panel is activated explicitly before its buttons are examined.
  panel->SetActive(true);
  engine::SceneObject* signIn = Find(canvas, "SignInButton");
  ASSERT_NE(signIn, nullptr);
  EXPECT_TRUE(Visible(signIn->GetComponent<engine::ui::CanvasGroup>()));
  signIn->GetComponent<Quillon::Cloud::UIButtonSignIn>()->OnButtonPressed();
  // The second press comes while the first press's request is still pending and must be ignored.
  signIn->GetComponent<Quillon::Cloud::UIButtonSignIn>()->OnButtonPressed();
  EXPECT_EQ(cloud->signInAttempts(), 2) << "the start's attempt and one from the button";
  games->AnswerSignIn(true);
  // Success swaps the two buttons: the request disappears and the achievements button takes over.
  EXPECT_FALSE(Visible(signIn->GetComponent<engine::ui::CanvasGroup>()));
  EXPECT_TRUE(Visible(Find(canvas, "AchievementsButton")->GetComponent<engine::ui::CanvasGroup>()));
}

TEST_F(Achievements, ShowingWhileSignedOutOpensNothingAndStartsNoSignIn) {
  Cloud();
  Frames();
  games->AnswerSignIn(false);
  CloudController::ShowNativeAchievements();
  EXPECT_EQ(games->shown, 0);
  // Answering took the start's request off the list, so any entry here would be a new sign-in.
  EXPECT_TRUE(games->signIns.empty());
  // An unlock while signed out is not passed on to the service.
  CloudController::UnlockAchievement(Ids::first_crater);
  EXPECT_TRUE(games->reports.empty());
}

TEST_F(Achievements, AListenerThatThrowsDoesNotKeepTheOthersFromHearing) {
  Cloud();
  Frames();
  int heard = 0;
  // The throwing listener is added first, so the counting one is reached only if the exception is
  // contained for each listener and not for the whole round.
  CloudController::onSocialAuthenticatedE.Add([] { throw std::runtime_error("listener fault"); }, this);
  CloudController::onSocialAuthenticatedE.Add([&heard] { ++heard; }, this);
  games->AnswerSignIn(true);
  EXPECT_EQ(heard, 1);
  // The event is static and the second listener refers to the local counter, so it must be removed
  // before the test returns.
  CloudController::onSocialAuthenticatedE.RemoveOwner(this);
}

TEST_F(Achievements, WithoutAnAccountTheButtonNeverShows) {
  // Installed over the fixture's scripted service until the end of this test, leaving the
  // controller with no account to sign in to.
  ScopedPlatformServices none(PlatformServices::Null());
  Cloud();
  engine::ui::CanvasGroup* button = AchievementsButton();
  Frames(3);
  EXPECT_FALSE(Visible(button));
  CloudController::ShowNativeAchievements();  // nothing to show, nothing to crash
}

// Play events, each row what it should unlock.
TEST_F(Achievements, PlayEventsUnlockTheirAchievements) {
  using Quillon::Weapons::WeaponController;
  using Quillon::Weapons::WeaponType;
  // Each row holds the action as a function, so the loop can check the locked state before running
  // it.
  struct Case {
    const char* what;
    std::function<void()> play;
    std::string_view unlocks;
  };
  const Case cases[] = {
      {"a chunk struck", [] { VoxelObject::onImpactE.Raise(); }, Ids::first_crater},
      {"a planet shattering", [] { VoxelObject::onShatterE.Raise(); }, Ids::planet_shattered},
      {"a weapon fired", [] { WeaponController::onWeaponFiredE.Raise(WeaponType::DEFAULT); }, Ids::first_weapon},
      {"three scenarios opened",
       [] {
         // "A" comes twice, so this makes four calls with three different names.
         for (const char* s : {"A", "B", "A", "C"}) Quillon::Cloud::AchievementTracker::ScenarioOpened(s);
       },
       Ids::scenario_tourist},
  };
  // This local scope ends before TearDown runs, which puts the fixture's scripted service back in
  // time for it.
  ScopedPlatformServices local(PlatformServices{nullptr, nullptr, std::make_shared<LocalProfileGameService>()});
  Cloud();
  engine::SceneObject::Create("Tracker")->AddComponent<Quillon::Cloud::AchievementTracker>();
  Frames();
  // The local profile needs no scripted answer: the sign-in is complete after the first frame.
  // Without it no unlock would be passed on, so the test stops here if it fails.
  ASSERT_TRUE(CloudController::IsSocialAuthenticated());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one store, so this also catches an earlier row that unlocks more than its own
    // achievement.
    EXPECT_FALSE(LocalProfileGameService::IsUnlocked(c.unlocks));
    c.play();
    EXPECT_TRUE(LocalProfileGameService::IsUnlocked(c.unlocks));
  }
}

TEST_F(Achievements, ImpactsAreCountedButTheStoreIsWrittenOnlyAtReports) {
  ScopedPlatformServices local(PlatformServices{nullptr, nullptr, std::make_shared<LocalProfileGameService>()});
  Cloud();
  auto* tracker = engine::SceneObject::Create("Tracker")->AddComponent<Quillon::Cloud::AchievementTracker>();
  // A short interval, so that a modest number of frames is enough to reach the next report.
  tracker->reportInterval = 0.5f;
  Frames();
  for (int i = 0; i < 30; ++i) VoxelObject::onImpactE.Raise();
  EXPECT_TRUE(LocalProfileGameService::IsUnlocked(Ids::first_crater));
  // The first impact unlocks its achievement and is saved at once. The other 29 are only counted
  // in the tracker, so they leave nothing unsaved and the stored progress stays at 1.
  EXPECT_FALSE(engine::Preferences::Shared().HasUnsavedChanges());
  EXPECT_DOUBLE_EQ(LocalProfileGameService::Progress(Ids::hundred_craters), 1.0);
  Frames(40);
  // The report carries the total, not the difference: stored progress goes from 1 to 30, including
  // the impact already reported.
  EXPECT_DOUBLE_EQ(LocalProfileGameService::Progress(Ids::hundred_craters), 30.0);
}

TEST_F(Achievements, AnUnlockAndItsDateSurviveARestart) {
  ScopedPlatformServices local(PlatformServices{nullptr, nullptr, std::make_shared<LocalProfileGameService>()});
  Cloud();
  Frames();
  CloudController::ReportProgress(Ids::hundred_craters, 40.0);
  CloudController::UnlockAchievement(Ids::planet_shattered);
  // Kept from before the restart, so the later checks compare against the stored time and not
  // against the clock.
  const std::int64_t when = LocalProfileGameService::UnlockTime(Ids::planet_shattered);
  EXPECT_GT(when, 0);
  Restart();
  EXPECT_TRUE(LocalProfileGameService::IsUnlocked(Ids::planet_shattered));
  EXPECT_EQ(LocalProfileGameService::UnlockTime(Ids::planet_shattered), when);
  EXPECT_DOUBLE_EQ(LocalProfileGameService::Progress(Ids::hundred_craters), 40.0);
  // Zero stands for not unlocked: progress of 40 is kept across the restart without giving the
  // achievement a date.
  EXPECT_EQ(LocalProfileGameService::UnlockTime(Ids::hundred_craters), 0);
  // Progress never goes back and a second unlock keeps the first date.
  Cloud();
  Frames();
  // Lower than the stored 40, so it must be ignored and not overwrite it.
  CloudController::ReportProgress(Ids::hundred_craters, 10.0);
  CloudController::UnlockAchievement(Ids::planet_shattered);
  EXPECT_DOUBLE_EQ(LocalProfileGameService::Progress(Ids::hundred_craters), 40.0);
  EXPECT_EQ(LocalProfileGameService::UnlockTime(Ids::planet_shattered), when);
}

TEST_F(Achievements, EveryAchievementHasItsOwnIdNameAndDescription) {
  std::set<std::string_view> ids;
  for (const auto& a : Quillon::Cloud::AllAchievements()) {
    // The insert reports false for an id already in the set, which is how a duplicate shows.
    EXPECT_TRUE(ids.insert(a.id).second) << a.id;
    EXPECT_FALSE(a.name.empty());
    EXPECT_FALSE(a.description.empty());
    EXPECT_GE(a.steps, 1);
  }
  EXPECT_NE(Quillon::Cloud::FindAchievement(Ids::achievement_test_achievement), nullptr);
}

// The menu's extras panel on the desktop profile: the button opens the window, which lists
// every achievement, locked or unlocked with its date.
TEST_F(Achievements, TheButtonOpensTheWindowListingEachAchievement) {
  ScopedPlatformServices local(PlatformServices{nullptr, nullptr, std::make_shared<LocalProfileGameService>()});
  Quillon::UI::AddPlatformServiceManagers();
  Frames();
  // Unlocked before the panel is built, so the window has to read this state from the store when
  // it opens.
  CloudController::UnlockAchievement(Ids::planet_shattered);
  engine::SceneObject* panel = Quillon::UI::BuildExtrasPanel(*canvas);
  panel->SetActive(true);
  engine::SceneObject* button = Find(canvas, "AchievementsButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(Visible(button->GetComponent<engine::ui::CanvasGroup>()));
  // The local profile is already signed in, so there is nothing to request and the sign-in button
  // stays hidden.
  EXPECT_FALSE(Visible(Find(canvas, "SignInButton")->GetComponent<engine::ui::CanvasGroup>()));
  button->GetComponent<UIButtonShowAchievements>()->OnButtonPressed();
  engine::SceneObject* window = Find(canvas, "AchievementsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->activeSelf());
  auto* view = Find(canvas, "AchievementsHost")->GetComponent<Quillon::UI::AchievementsWindowView>();
  const auto all = Quillon::Cloud::AllAchievements();
  // Stops the test on a mismatch, because the loop below uses one index for both lists. It also
  // relies on the window keeping the order of AllAchievements.
  ASSERT_EQ(view->states.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& text = view->states[i]->text;
    // A match at position 0 makes this a prefix test: the text must start with "Unlocked" and a
    // year beginning with 20, while the rest of the date is left open.
    if (all[i].id == Ids::planet_shattered) EXPECT_EQ(text.rfind("Unlocked 20", 0), 0u) << text;
    else EXPECT_EQ(text, "Locked") << all[i].id;
  }
}

}  // namespace
