/*
 * Drives the controller through its static entry points and checks how many weapons it makes, when
 * it uses them and how the camera reacts. The common path is to select a template and then tap:
 * the controller builds the template's object, which carries a ControllerProbe, and the probe
 * writes each use with its time to a log shared by the whole file. Tests move time on by stepping
 * the engine, so detonations can be checked to the frame.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

namespace {

using namespace Quillon::Weapons;
using vctest::TestWorld;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Places itself at the tapped point; logs its uses with the game time.
struct ControllerProbe : Weapon {
  int uses = 0;
  void OnInitialiseWeapon(const RaycastHit& hit) override { transform().SetPosition(hit.point); }
  void OnUseWeapon() override {
    ++uses;
    isActive = true;
    // Hundredths of a second, rounded: a float time of 0.02 may come out just under 2 after the
    // multiplication, and the cast alone would cut it to 1.
    Log().push_back(sceneObject().name() + "@" + std::to_string(static_cast<int>(engine::Time::time() * 100.0f + 0.5f)));
  }
};

struct WeaponControllerRules : ::testing::Test {
  // Declared first and so destroyed last: the world is uninstalled while the engine still exists.
  engine::Engine engine;
  TestWorld world;
  WeaponController* controller = nullptr;
  // Held by pointer so that addresses stay put when the vectors grow: templates, built weapons and
  // the tests keep raw pointers to these.
  std::vector<std::unique_ptr<WeaponData>> datas;
  std::vector<std::unique_ptr<WeaponTemplate>> templates;

  void SetUp() override {
    Log().clear();
    controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
  }
  const WeaponTemplate* Make(const std::string& name, WeaponType type, int limit, bool aimed = false) {
    datas.push_back(std::make_unique<WeaponData>());
    WeaponData* d = datas.back().get();
    d->MaximumInstances = limit;
    d->IsTargettable = aimed;
    auto t = std::make_unique<WeaponTemplate>();
    t->type = type;
    t->data = d;
    t->tmpl.name = name;
    t->tmpl.build = [type, d](engine::SceneObject& root) {
      auto* w = root.AddComponent<ControllerProbe>();
      w->type = type;
      w->data = d;
    };
    templates.push_back(std::move(t));
    return templates.back().get();
  }
  static RaycastHit At(float x, float y) {
    RaycastHit h;
    h.point = glm::vec3(x, y, 0);
    return h;
  }
  // Names in order, the first at once and each next 0.1 s later (to the next 20 ms frame).
  static void ExpectDetonations(const std::vector<std::string>& names) {
    ASSERT_EQ(Log().size(), names.size());
    int previous = -1;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& entry = Log()[i];
      const size_t at = entry.find('@');
      EXPECT_EQ(entry.substr(0, at), names[i]);
      const int cs = std::stoi(entry.substr(at + 1));
      if (i == 0) {
        // 2 means t = 0.02, so a caller must step the engine once by 0.02 before it detonates.
        EXPECT_EQ(cs, 2) << "the newest goes off at once";
      } else {
        // A wait of 0.1 s ends on a 0.02 s frame, so the gap is 10, or 12 when rounding pushes it
        // one frame on.
        EXPECT_GE(cs - previous, 10) << entry;
        EXPECT_LE(cs - previous, 12) << entry;
      }
      previous = cs;
    }
  }
  int Live(const std::string& name) {
    std::vector<ControllerProbe*> all;
    engine.FindObjectsOfType(all);
    int n = 0;
    for (ControllerProbe* p : all) n += p->name() == name && !p->sceneObject().pendingDestroy();
    return n;
  }
};

TEST_F(WeaponControllerRules, InstanceLimits) {
  struct Case {
    int limit, taps, expected;
  };
  // A limit of 3 stops five taps at three weapons, and -1 means no limit. The second case expects
  // 7, not 10: weapons placed under the earlier selection must not be counted for the new one.
  const Case cases[] = {{3, 5, 3}, {-1, 7, 7}, {1, 2, 1}};
  int k = 0;
  for (const Case& c : cases) {
    const std::string name = "Limited" + std::to_string(k++);
    WeaponController::SelectWeapon(Make(name, WeaponType::DEFAULT, c.limit));
    for (int i = 0; i < c.taps; ++i) WeaponController::UseWeapon(At(i, 0));
    EXPECT_EQ(controller->ActiveWeaponCountInScene(), c.expected) << "limit " << c.limit;
    EXPECT_EQ(Live(name), c.expected);
  }
  // With three of three live, removing one makes room for exactly one more.
  WeaponController::SelectWeapon(templates[0].get());
  // Selecting the first template again brings its three weapons back into the count. The exit
  // lowers it to 2 without an engine step, and of the two taps that follow just one adds a weapon.
  Weapon* first = controller->_activeWeaponsInScene.front().get();
  first->OnExitWeapon();
  EXPECT_EQ(controller->ActiveWeaponCountInScene(), 2);
  WeaponController::UseWeapon(At(0, 0));
  WeaponController::UseWeapon(At(0, 0));
  EXPECT_EQ(controller->ActiveWeaponCountInScene(), 3);
  EXPECT_EQ(WeaponController::_selectedWeapon, templates[0].get()) << "removing an instance keeps the selection";
}

TEST_F(WeaponControllerRules, AimedWeaponNeedsAnAim) {
  WeaponController::SelectWeapon(Make("Aimed", WeaponType::DEFAULT, -1, true));
  controller->aim.provided = false;
  WeaponController::UseWeapon(At(0, 0));
  EXPECT_EQ(Live("Aimed"), 0);
  controller->aim.provided = true;
  WeaponController::UseWeapon(At(0, 0));
  EXPECT_EQ(Live("Aimed"), 1);
  EXPECT_EQ(Log(), std::vector<std::string>{"Aimed@0"}) << "a default weapon is used right after it is made";
}

TEST_F(WeaponControllerRules, HoldToFireReusesOneInstance) {
  WeaponController::SelectWeapon(Make("Beam", WeaponType::HOLD_TO_FIRE, 1));
  for (int frame = 0; frame < 30; ++frame) WeaponController::UseWeapon(At(frame, 0));
  EXPECT_EQ(Live("Beam"), 1);
  ControllerProbe* beam = static_cast<ControllerProbe*>(controller->_instantiatedWeapon.get());
  EXPECT_EQ(beam->uses, 30);
  EXPECT_EQ(beam->transform().position().x, 29.0f) << "every frame of the hold re-places it";
  EXPECT_TRUE(controller->_isFiring);

  WeaponController::StopUsingWeapon();  // its end stays in the scene and clears the firing state
  EXPECT_FALSE(controller->_isFiring);
  // Gives a pending removal the chance to happen; the instance must survive it. Its use counter
  // then runs on from 30 to 35.
  engine.Step(0.02f);
  for (int frame = 0; frame < 5; ++frame) WeaponController::UseWeapon(At(0, 0));
  EXPECT_EQ(Live("Beam"), 1);
  EXPECT_EQ(controller->_instantiatedWeapon.get(), beam) << "the next hold reuses the instance";
  EXPECT_EQ(beam->uses, 35);
}

TEST_F(WeaponControllerRules, RemoteDetonationNewestFirstEveryTenthOfASecond) {
  WeaponController::SelectWeapon(Make("Charge", WeaponType::REMOTE, -1));
  int shown = 0;
  // Removed before `shown` goes out of scope: the event is class-wide and outlives the test.
  const engine::EventToken token = WeaponController::onRemoteWeaponUsedE.Add([&] { ++shown; });
  for (int i = 0; i < 3; ++i) WeaponController::UseWeapon(At(i, 0));
  WeaponController::onRemoteWeaponUsedE.Remove(token);
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(Log().empty()) << "placing does not set a charge off";
  // The list is in placement order, so A is the oldest and C the newest, which goes off first. The
  // new names also leave Live("Charge") counting only weapons placed after this point.
  auto names = controller->_activeRemoteWeaponsInScene;
  names[0]->sceneObject().SetName("A");
  names[1]->sceneObject().SetName("B");
  names[2]->sceneObject().SetName("C");

  engine.Step(0.02f);  // t = 0.02
  WeaponController::UseRemoteWeapon();
  EXPECT_TRUE(controller->remoteDetonationInProgress);
  WeaponController::UseWeapon(At(9, 9));
  EXPECT_EQ(Live("Charge"), 0) << "no placement during a detonation";
  for (int i = 0; i < 20; ++i) engine.Step(0.02f);
  ExpectDetonations({"C", "B", "A"});
  EXPECT_FALSE(controller->remoteDetonationInProgress);
  EXPECT_TRUE(controller->_activeRemoteWeaponsInScene.empty());
  WeaponController::UseWeapon(At(9, 9));
  EXPECT_EQ(controller->_activeRemoteWeaponsInScene.size(), 1u) << "placing works again afterwards";
}

TEST_F(WeaponControllerRules, RemoteDetonationSurvivesRemovalsAndAClearDuringItsWait) {
  WeaponController::SelectWeapon(Make("Charge", WeaponType::REMOTE, -1));
  for (int i = 0; i < 4; ++i) WeaponController::UseWeapon(At(i, 0));
  // A copy, so that an index keeps naming the same charge whatever leaves the controller's list.
  std::vector<engine::Ref<Weapon>> placed = controller->_activeRemoteWeaponsInScene;
  for (int i = 0; i < 4; ++i) placed[static_cast<size_t>(i)]->sceneObject().SetName(std::string(1, char('A' + i)));

  engine.Step(0.02f);
  WeaponController::UseRemoteWeapon();  // D goes off at once
  // B was touched and went off by itself during the wait; it must not be set off again.
  placed[1]->OnExitWeapon();
  EXPECT_EQ(controller->_activeRemoteWeaponsInScene.size(), 2u);
  for (int i = 0; i < 20; ++i) engine.Step(0.02f);
  // C and A must still be about 0.1 s apart: skipping B costs no wait of its own.
  ExpectDetonations({"D", "C", "A"});

  // A scene reset in the middle of a detonation stops it.
  Log().clear();
  for (int i = 0; i < 3; ++i) WeaponController::UseWeapon(At(i, 0));
  WeaponController::UseRemoteWeapon();
  EXPECT_EQ(Log().size(), 1u);
  // One charge has gone off and two are waiting. The clear must also reset the in-progress flag,
  // or the placement at the end would be refused as it is during a detonation.
  controller->ClearActiveWeapons();
  EXPECT_FALSE(controller->remoteDetonationInProgress);
  for (int i = 0; i < 20; ++i) engine.Step(0.02f);
  EXPECT_EQ(Log().size(), 1u);
  WeaponController::UseWeapon(At(0, 0));
  EXPECT_EQ(controller->_activeRemoteWeaponsInScene.size(), 1u);
}

TEST_F(WeaponControllerRules, PilotedShipOutsideTheBorderIsRefused) {
  auto* rig = engine::SceneObject::Create("Camera");
  auto* cam = rig->AddComponent<CameraControl>();
  world.borderMask = Layers::Mask(20);
  auto* border = engine::SceneObject::Create("Border");
  border->SetLayer(20);
  world.borders.insert(border);
  // Four walls leave a square from -250 to 250 open. From (20, 30) a ray along either axis, both
  // ways, meets a wall; from (400, 0) the rays to +x, +y and -y meet nothing, so that tap is
  // outside.
  world.AddBox(border, {-260, 250}, {260, 260});
  world.AddBox(border, {-260, -260}, {260, -250});
  world.AddBox(border, {250, -260}, {260, 260});
  world.AddBox(border, {-260, -260}, {-250, 260});

  WeaponController::SelectWeapon(Make("Pilot", WeaponType::CONTROLLABLE, 1));
  int started = 0, tracked = 0, ended = 0;
  // Class-wide events outlive the test: the listeners go with its locals.
  const auto startedToken = WeaponController::onControllableWeaponUsedE.Add([&] { ++started; });
  const auto trackedToken = WeaponController::onWeaponUsedTrackE.Add([&](Weapon*) { ++tracked; });
  const auto endedToken = WeaponController::onControllableWeaponRemovedE.Add([&] { ++ended; });

  WeaponController::UseWeapon(At(400, 0));
  engine.Step(0.02f);
  EXPECT_EQ(Live("Pilot"), 0);
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(cam->follow);

  WeaponController::UseWeapon(At(20, 30));
  EXPECT_EQ(Live("Pilot"), 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(tracked, 1);
  // Nothing in this test links the camera to the controller; placing the ship must be enough to
  // make it follow.
  EXPECT_TRUE(cam->follow);
  EXPECT_EQ(cam->target.get(), &controller->_controllableShip->sceneObject());
  EXPECT_TRUE(Log().empty()) << "the fire controls use a piloted ship, not the placement";
  EXPECT_EQ(controller->IsShipInScene(), controller->_controllableShip.get());

  controller->_controllableShip->OnExitWeapon();
  EXPECT_GE(ended, 1);
  EXPECT_FALSE(cam->follow);
  EXPECT_FALSE(cam->target);
  WeaponController::onControllableWeaponUsedE.Remove(startedToken);
  WeaponController::onWeaponUsedTrackE.Remove(trackedToken);
  WeaponController::onControllableWeaponRemovedE.Remove(endedToken);
}

TEST_F(WeaponControllerRules, ShipPlacementWalksOutwardsInStepsOfItsLength) {
  auto* ship = engine::SceneObject::Create("Ship");
  ship->transform().SetRight(glm::vec3(-1, 0, 0));  // facing the origin from +x
  auto* rock = engine::SceneObject::Create("Rock");
  world.AddBox(rock, {0, -5}, {30, 5});
  auto* hole = engine::SceneObject::Create("Hole");
  hole->SetTag("Blackhole");

  // Blocked by the rock until the circle of radius 6 clears x = 30.
  glm::vec3 p = controller->MoveOutsideObstacle(*ship, glm::vec3(10, 0, 0), 6.0f);
  // The ship starts at 10 and backs away from its facing by 6 a step: 16, 22, 28, 34, 40. At 34
  // the circle still reaches down to 28; at 40 it reaches 34 and is clear of the rock.
  EXPECT_NEAR(p.x, 40.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);

  // A black hole in the way does not block.
  world.boxes.clear();
  world.AddBox(hole, {-100, -100}, {100, 100});
  // The box covers the start, so the point would have moved if the hole's tag did not exempt it.
  p = controller->MoveOutsideObstacle(*ship, glm::vec3(10, 0, 0), 6.0f);
  EXPECT_EQ(p, glm::vec3(10, 0, 0));

  // A hull with empty bounds inside a rock ends at once instead of looping for ever.
  world.boxes.clear();
  world.AddBox(rock, {-100, -100}, {100, 100});
  engine::Log::ClearRecent();
  // The length is also the step, so with 0 the walk can never leave the rock. The start comes back
  // unchanged, and the log entry is the only sign of failure.
  p = controller->MoveOutsideObstacle(*ship, glm::vec3(10, 0, 0), 0.0f);
  EXPECT_EQ(p, glm::vec3(10, 0, 0));
  EXPECT_NE(engine::Log::RecentText().find("MoveOutsideObstacle"), std::string::npos);
}

}  // namespace
