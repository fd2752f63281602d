// The scene controller's transition between the menu and the game: timing, events and the
// requests it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/audio/AudioController.h"
#include "game/flow/SceneController.h"

namespace {

using Quillon::SceneManagement::SceneController;
using Quillon::SceneManagement::SceneName;

// Fixture that drives a SceneController by hand-stepped frames. The two registered scenes only
// count their builds, while the loading, active and sound events land in one log, so a single
// vector comparison checks which events came, in what order and on which frame.
struct Transition : ::testing::Test {
  engine::Engine engine;
  std::vector<std::string> log;  // what happened, with the frame it happened on
  int frame = 0;
  int menuBuilds = 0, gameBuilds = 0;
  SceneController* controller = nullptr;
  engine::ui::Image* cover = nullptr;

  void SetUp() override {
    engine.scenes().RegisterScene("Menu", [this](engine::Scene&) { ++menuBuilds; });
    engine.scenes().RegisterScene("Game", [this](engine::Scene&) { ++gameBuilds; });
    // These events are static and outlive the fixture, so each subscription is owned by this and
    // TearDown must remove it, or a later test would call into a destroyed object.
    SceneController::onLoadingSceneHandlerE.Add(this, &Transition::Loading);
    SceneController::onActiveSceneHandlerE.Add(this, &Transition::Active);
    Quillon::Audio::AudioController::onSoundRequestedE.Add(this, &Transition::Sound);
    engine::SceneObject* root = engine::SceneObject::Create("Transition");
    // The controller sits on this object and has to survive the scene switch it starts, or the
    // second half of the transition would never run.
    root->DontDestroyOnLoad();
    root->AddComponent<engine::ui::RectTransform>()->SetSize({1080.0f, 2340.0f});
    engine::SceneObject* image = engine::SceneObject::Create("Cover");
    image->transform().SetParent(&root->transform(), false);
    image->AddComponent<engine::ui::RectTransform>();
    cover = image->AddComponent<engine::ui::Image>();
    image->SetActive(false);
    controller = root->AddComponent<SceneController>();
    controller->transitionImage = cover;
  }
  void TearDown() override {
    SceneController::onLoadingSceneHandlerE.RemoveOwner(this);
    SceneController::onActiveSceneHandlerE.RemoveOwner(this);
    Quillon::Audio::AudioController::onSoundRequestedE.RemoveOwner(this);
  }
  void Loading(SceneName s) { log.push_back("loading " + std::string(SceneNameText(s)) + " @" + std::to_string(frame)); }
  // The engine's own scene name is logged too, which shows whether the engine had already switched
  // when the event came.
  void Active(SceneName s) {
    log.push_back("active " + std::string(SceneNameText(s)) + " @" + std::to_string(frame) + " engine " +
                  engine.scenes().activeSceneName());
  }
  void Sound(std::string_view clip, glm::vec3, float) {
    log.push_back(std::string(clip) + " @" + std::to_string(frame));
  }
  // The frame number goes up after the engine step, so an entry carries the number of steps
  // finished before it. The first step logs @0, and a LoadScene called after it logs @1, the same
  // number as the step that follows.
  void Step(float dt = 0.1f) {
    engine.Step(dt);
    ++frame;
  }
  // The small margin keeps rounding in the summed time from adding a step: 0.5 s at 0.1 s a step
  // gives exactly five.
  void Seconds(float s, float dt = 0.1f) {
    for (float t = 0.0f; t < s - 1e-4f; t += dt) Step(dt);
  }
};

TEST_F(Transition, FirstFrameAnnouncesTheCurrentScene) {
  Step();
  // The controller reports Menu although the menu scene was never built, so the engine's name is
  // read here instead of being spelled out.
  EXPECT_EQ(log, std::vector<std::string>{"active Menu @0 engine " + engine.scenes().activeSceneName()});
}

TEST_F(Transition, EventsComeInOrderAroundTheLoad) {
  Step();
  log.clear();
  controller->LoadScene(SceneName::Game);
  EXPECT_EQ(log, (std::vector<std::string>{"transition_in @1", "loading Game @1"})) << "both on the request's frame";
  EXPECT_TRUE(cover->sceneObject().activeSelf());
  while (!controller->transitionIn) Step();
  const std::string loadFrame = std::to_string(frame);
  EXPECT_EQ(controller->ActiveScene, SceneName::Game) << "claimed as soon as the engine is asked";
  EXPECT_FLOAT_EQ(controller->transitionValue, 1.0f);
  EXPECT_EQ(gameBuilds, 1);
  EXPECT_EQ(log.size(), 2u) << "the engine switches at the end of that frame";
  // No step has run since the loop ended, so this equals loadFrame; the step below logs under that
  // number before raising it.
  const std::string next = std::to_string(frame);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"transition_in @1", "loading Game @1", "active Game @" + next + " engine Game",
                                           "transition_out @" + next}))
      << "announced on the first frame the new scene is active, the sound at its end (load at " << loadFrame << ")";
  Seconds(1.0f);
  EXPECT_FALSE(controller->transitioning());
  EXPECT_FLOAT_EQ(controller->transitionValue, 2.0f);
  EXPECT_FALSE(cover->sceneObject().activeSelf());
}

TEST_F(Transition, ARequestDuringATransitionIsDropped) {
  Step();
  controller->LoadScene(SceneName::Game);
  Seconds(0.5f);
  controller->LoadScene(SceneName::Menu);
  controller->LoadScene(SceneName::Game);
  Seconds(1.7f);  // both presses within two seconds
  controller->LoadScene(SceneName::Menu);
  // The request just accepted builds its scene only at the midpoint, so a count of zero here shows
  // that the Menu request made during the transition was neither run nor queued.
  EXPECT_EQ(menuBuilds, 0);
  Seconds(3.0f);
  EXPECT_EQ(gameBuilds, 1);
  EXPECT_EQ(menuBuilds, 1) << "once idle, the next request is taken";
}

TEST_F(Transition, ALongFrameStopsAtTheMidpoint) {
  Step();
  controller->LoadScene(SceneName::Game);
  // Only the value is moved; transitionIn is still false, so the controller is still in the
  // covering half.
  controller->transitionValue = 1.9f;  // as if the frames so far had been slow
  Step(0.2f);
  EXPECT_FLOAT_EQ(controller->transitionValue, 1.0f) << "past 2 in one step, but the load happens at 1";
  EXPECT_TRUE(controller->transitionIn);
  Step(0.2f);
  EXPECT_TRUE(controller->transitioning()) << "and uncovering takes frames of its own";
}

TEST_F(Transition, RunsOnRealTime) {
  Step();
  engine::Time::SetTimeScale(0.0f);
  controller->LoadScene(SceneName::Game);
  Seconds(2.2f);
  // The time scale is global and has to be restored for the tests that follow.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_FALSE(controller->transitioning());
  EXPECT_EQ(gameBuilds, 1);
}

TEST_F(Transition, CoverIsASquareOnTheLongerSide) {
  // No step comes first: LoadScene itself sizes the cover, taking the longer side of the 1080 by
  // 2340 root.
  controller->LoadScene(SceneName::Game);
  EXPECT_EQ(cover->GetComponent<engine::ui::RectTransform>()->size(), glm::vec2(2340.0f, 2340.0f));
}

TEST_F(Transition, ScenesItCannotLoadAreRefused) {
  Step();
  controller->LoadScene(static_cast<SceneName>(7));
  EXPECT_FALSE(controller->transitioning());
  // Here the enum value is valid but the engine has no scene registered under the name.
  // ActiveScene staying at Menu shows the refusal comes before the new scene is claimed.
  controller->gameScene = "Nowhere";
  controller->LoadScene(SceneName::Game);
  EXPECT_FALSE(controller->transitioning());
  EXPECT_EQ(controller->ActiveScene, SceneName::Menu);
}

TEST_F(Transition, AWaitForASceneThatNeverComesGivesUp) {
  // An engine scene under another name: it loads, but never as "Game".
  engine.scenes().RegisterScene("Arena", [](engine::Scene&) {});
  controller->gameScene = "Arena";
  Step();
  controller->LoadScene(SceneName::Game);
  Seconds(2.5f);
  EXPECT_FALSE(controller->transitioning()) << "the cover still lifts";
  EXPECT_GT(engine.routineCount(), 0u) << "still waiting";
  // The wait began within the 2.5 s already stepped, so a further full timeout outlasts it
  // whenever it started.
  Seconds(SceneController::kActivationTimeout);
  EXPECT_EQ(engine.routineCount(), 0u) << "gave up";
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("active", 0) == 0; }), 1)
      << "only the first-frame announcement";
}

}  // namespace
