// Scenario changes: what is cleared, in which order, and what survives a step that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Screen.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/UIReset.h"
#include "game/foundation/GridRescanner.h"
#include "game/foundation/Service.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/weapons/Weapon.h"

namespace {

// Switches scenarios through a controller set up with a camera, an input controller and a reset
// button, and checks what each switch leaves behind. A change first announces itself while the old
// scenario still exists, then replaces it and resets the view, then reports the new name, and a
// grid rescan follows about a second later. The fixture logs both announcements, so their order
// can be compared. Selection, active scenario and events are static, which is why subscriptions
// are taken back after each test.
struct Marker : engine::Component {};

struct ScenarioChange : ::testing::Test {
  engine::Engine engine;
  engine::Template first{"First", [](engine::SceneObject& r) { r.AddComponent<Marker>(); }};
  engine::Template second{"Second", [](engine::SceneObject& r) { r.AddComponent<Marker>(); }};
  // A template that gives up on itself: nothing comes out of it.
  engine::Template broken{"Broken", [](engine::SceneObject& r) { engine::DestroyImmediate(&r); }};
  GameSceneController* controller = nullptr;
  engine::SceneObject* anchor = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
    anchor = engine::SceneObject::Create("CameraTarget");
    // Away from the origin on x and y, so that a camera reset is visible, and with a z of its own,
    // which the reset has to keep.
    anchor->transform().SetPosition({40.0f, -25.0f, 3.0f});
    cam->AddComponent<CameraControl>()->cameraTarget = anchor;
    auto* input = engine::SceneObject::Create("Input")->AddComponent<InputController>();
    input->readPlatformInput = false;
    engine::SceneObject::Create("Reset")->AddComponent<UIReset>();
    engine::SceneObject* o = engine::SceneObject::Create("GameSceneController");
    // Inactive until the default is set, so the controller cannot wake without one.
    o->SetActive(false);
    controller = o->AddComponent<GameSceneController>();
    controller->defaultScene = &first;
    o->SetActive(true);
    // Subscribing after activation still catches the first change, because the default loads in
    // the first engine step and not on waking.
    GameSceneController::onSceneChangedE.Add(this, &ScenarioChange::Changing);
    GameSceneController::OnChangeScene.Add(this, &ScenarioChange::Changed);
  }
  void TearDown() override {
    // The events outlive the fixture, so a listener left behind would be called on a destroyed
    // object.
    GameSceneController::onSceneChangedE.RemoveOwner(this);
    GameSceneController::OnChangeScene.RemoveOwner(this);
  }
  void Changing() {
    // Before anything of the old scenario is gone.
    log.push_back("changing, old " + (GameSceneController::ActiveScene ? GameSceneController::ActiveScene->name() : "none"));
  }
  void Changed(const std::string& name) { log.push_back("changed to " + name); }
  // The small margin keeps rounding in the summed time from adding a step: 0.25 seconds at 0.05
  // gives five steps, not six.
  void Seconds(float s, float dt = 0.05f) {
    for (float t = 0.0f; t < s - 1e-4f; t += dt) engine.Step(dt);
  }
};

TEST_F(ScenarioChange, FirstFrameLoadsTheDefault) {
  engine.Step(0.02f);
  ASSERT_TRUE(GameSceneController::ActiveScene);
  EXPECT_EQ(GameSceneController::ActiveScene->name(), "First");
  EXPECT_EQ(GameSceneController::SelectedScene, &first);
  EXPECT_EQ(log, (std::vector<std::string>{"changing, old none", "changed to First"}));
  EXPECT_TRUE(controller->firstLoad);
}

TEST_F(ScenarioChange, TheSameScenarioTwiceIsAFreshCopy) {
  engine.Step(0.02f);
  engine::Ref<engine::SceneObject> old = GameSceneController::ActiveScene;
  controller->SetScene(&first);
  EXPECT_FALSE(old) << "destroyed at once, not at the end of the frame";
  ASSERT_TRUE(GameSceneController::ActiveScene);
  // The reference tests false once its object is gone but keeps the id, which is how the new copy
  // is told from the old one of the same name.
  EXPECT_NE(GameSceneController::ActiveScene.id(), old.id());
  EXPECT_EQ(engine.Find("First"), GameSceneController::ActiveScene.get());
}

TEST_F(ScenarioChange, ResetReloadsTheSelectedScenario) {
  engine.Step(0.02f);
  UIReset::instance()->OnButtonClickReset();
  EXPECT_EQ(GameSceneController::ActiveScene->name(), "First");
  // Reset has to follow the selection; one that reloaded the default would pass the first half and
  // fail here.
  controller->SetScene(&second);
  UIReset::instance()->OnButtonClickReset();
  EXPECT_EQ(GameSceneController::ActiveScene->name(), "Second");
  EXPECT_EQ(GameSceneController::SelectedScene, &second);
}

TEST_F(ScenarioChange, ChangeClearsWeaponsAndResetsTheCamera) {
  struct Probe : Quillon::Weapons::Weapon {
    void OnInitialiseWeapon(const Quillon::Weapons::RaycastHit&) override {}
    void OnUseWeapon() override {}
  };
  engine.Step(0.02f);
  // Created outside the scenario's root, so destroying the old scenario would not take it along;
  // the change must clear weapons separately.
  engine::Ref<engine::SceneObject> weapon = engine::SceneObject::Create("Stray");
  weapon->AddComponent<Probe>();
  // Moved away again because the first load has already reset it.
  anchor->transform().SetPosition({40.0f, -25.0f, 3.0f});
  controller->SetScene(&second);
  engine.Step(0.02f);
  EXPECT_FALSE(weapon);
  EXPECT_EQ(anchor->transform().position(), glm::vec3(0.0f, 0.0f, 3.0f)) << "origin, keeping z";
  EXPECT_EQ(InputController::instance()->orthoSize, 60.0f);
}

TEST_F(ScenarioChange, AnUprightScreenGetsTheViewOnItsNarrowSide) {
  struct Case {
    int w, h;
    float size;
  };
  // The size is half the view's height. At 1080 x 2340 the width is the narrow side, so 60 is
  // scaled by 2340 / 1080 to 130, which leaves half the width at 60. On wide screens it stays 60
  // whatever the aspect.
  for (const Case c : {Case{1280, 720, 60.0f}, Case{1080, 2340, 130.0f}, Case{2340, 1080, 60.0f}}) {
    engine::Screen::SetSize(c.w, c.h);
    controller->SetScene(&first);
    EXPECT_NEAR(InputController::instance()->orthoSize, c.size, 1e-3f) << c.w << " x " << c.h;
  }
  // The screen size is global, so it is put back for whatever runs next.
  engine::Screen::SetSize(1280, 720);
}

TEST_F(ScenarioChange, AScenarioThatFailsToBuildFallsBackToTheDefault) {
  engine.Step(0.02f);
  controller->SetScene(&broken);
  ASSERT_TRUE(GameSceneController::ActiveScene) << "the player is never left with nothing";
  EXPECT_EQ(GameSceneController::ActiveScene->name(), "First");
  // The selection falls back as well, so a later reset loads the default and does not try the
  // broken scenario again.
  EXPECT_EQ(GameSceneController::SelectedScene, &first);
  EXPECT_EQ(log.back(), "changed to First") << "the later steps still ran";
  EXPECT_EQ(anchor->transform().position().x, 0.0f);
}

TEST_F(ScenarioChange, RescansComeALittleAfterAChangeAndShareTheLatestTime) {
  engine.Step(0.02f);
  // The two waits straddle the one-second mark: nothing after 0.85 seconds, one rescan by 1.1.
  Seconds(0.85f);
  EXPECT_EQ(controller->rescansDone(), 0);
  Seconds(0.25f);
  EXPECT_EQ(controller->rescansDone(), 1) << "one second after the change";

  using Quillon::Utilities::GridRescanner;
  GridRescanner* rescanner = Quillon::Utilities::Service<GridRescanner>::Get();
  ASSERT_EQ(rescanner, controller) << "what a shattered planet asks";
  // The latest time wins whatever the order of the calls: at 0.75 seconds the 0.5 and 0.2 requests
  // are past due, yet nothing has run; by 1.15 the one at 1.0 has.
  rescanner->RescanGridRealtime(0.5f);
  rescanner->RescanGridRealtime(1.0f);
  rescanner->RescanGridRealtime(0.2f);
  Seconds(0.75f);
  EXPECT_EQ(controller->rescansDone(), 1);
  Seconds(0.4f);
  EXPECT_EQ(controller->rescansDone(), 2) << "three requests, one rescan at the latest time";

  // A request ten seconds off would push the shared time far out if it survived. The change drops
  // it and sets its own, so 1.2 seconds are enough for the third rescan.
  rescanner->RescanGridRealtime(10.0f);
  controller->SetScene(&second);
  Seconds(1.2f);
  EXPECT_EQ(controller->rescansDone(), 3);
  EXPECT_FALSE(controller->rescanPending()) << "the old scenario's rescan went with it";
}

TEST_F(ScenarioChange, ClassWideStateGoesWithTheController) {
  engine.Step(0.02f);
  // From here the controller pointer is dead; what follows reads only static state and the service
  // lookup.
  engine::DestroyImmediate(&controller->sceneObject());
  EXPECT_EQ(GameSceneController::SelectedScene, nullptr);
  EXPECT_TRUE(GameSceneController::OnChangeScene.HasListeners()) << "others' subscriptions are left alone";
  EXPECT_EQ(Quillon::Utilities::Service<Quillon::Utilities::GridRescanner>::Get(), nullptr);
}

}  // namespace
