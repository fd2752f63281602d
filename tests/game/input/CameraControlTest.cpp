/*
 * Drives the game camera one frame at a time and checks its zoom, dragging, following and impact
 * shake. Tests set a goal, such as a zoom, an anchor place or a ship, and Frame eases the camera
 * towards it, so they look at the share covered in one frame or at the settled state after many.
 * CameraControl keeps its state in statics, so cases that share a test set their own starting
 * point.
 */
#include "InputFixture.h"
#include "engine/platform/Preferences.h"

namespace {

using namespace Quillon::Weapons;
using CameraOnGameScreen = vctest::GameScreenFixture;

TEST_F(CameraOnGameScreen, ZoomIsClampedAndEased) {
  struct Case {
    float asked, clamped;
  };
  const Case cases[] = {{5.0f, 8.0f}, {500.0f, 200.0f}, {60.0f, 60.0f}};
  for (const Case& c : cases) {
    CameraControl::SetOrthographicSize(100.0f);
    input->orthoSize = c.asked;
    Frame({});
    EXPECT_EQ(input->orthoSize, c.clamped);
    // One frame of 0.02 s covers a tenth of the way.
    EXPECT_NEAR(CameraControl::OrthographicSize(), 100.0f + (c.clamped - 100.0f) * 0.1f, 1e-3f);
    // Depth uses the clamped goal at once, not the eased size: asking for 5 gives 8, so z is
    // already -(8 / 3 + 5) = -7.67 while the size has only come from 100 to 90.8.
    EXPECT_NEAR(CameraControl::cameraPositionZ, -(c.clamped / 3.0f + 5.0f), 1e-4f) << "depth follows the zoom";
    for (int i = 0; i < 200; ++i) Frame({});
    EXPECT_NEAR(CameraControl::OrthographicSize(), c.clamped, 1e-2f);
  }
}

TEST_F(CameraOnGameScreen, DragsStayInsideTheCircle) {
  struct Case {
    glm::vec3 from;
    glm::vec2 drag;
    float borderScale;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {{0, 0, 3}, {10, 5}, 1.0f, {10, 5, 3}},
      {{0, 0, 3}, {100, 0}, 1.0f, {25, 0, 3}},
      {{20, 0, 3}, {0, 20}, 1.0f, {25.0f / std::sqrt(2.0f), 25.0f / std::sqrt(2.0f), 3}},
      {{0, 0, 0}, {0, -100}, 2.0f, {0, -50, 0}},
  };
  for (const Case& c : cases) {
    world.borderScale = c.borderScale;
    anchor->transform().SetPosition(c.from);
    // The circle's radius is 25 times borderScale. Dragging from (20, 0) by (0, 20) aims at (20,
    // 20), 28.3 from the centre, and is pulled back along that line to 17.7 on each axis.
    CameraControl::DragCamera(c.drag);
    const glm::vec3 p = anchor->transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_EQ(p.z, c.expected.z) << "the anchor keeps its depth";
  }
}

TEST_F(CameraOnGameScreen, CameraEasesToTheAnchorOrTheFollowedShip) {
  anchor->transform().SetPosition(glm::vec3(20, 0, 0));
  Frame({});
  // One late step of 0.02 s moves a fifth of the way (factor 10 × dt).
  EXPECT_NEAR(cameraObject->transform().position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(engine::Shader::GetGlobalVector("_MoveAmount").x, 4.0f, 1e-4f) << "the background sees the camera";
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_ZoomScale"), CameraControl::OrthographicSize());

  auto* ship = engine::SceneObject::Create("Ship");
  ship->transform().SetPosition(glm::vec3(-50, 10, 0));
  CameraControl::SetShip(ship, true);
  EXPECT_EQ(anchor->transform().position().x, cameraObject->transform().position().x)
      << "the anchor waits where the camera is";
  for (int i = 0; i < 300; ++i) Frame({});
  EXPECT_NEAR(cameraObject->transform().position().x, -50.0f, 1e-2f);
  EXPECT_NEAR(cameraObject->transform().position().z, CameraControl::cameraPositionZ, 1e-2f);
  // Starting to follow a ship also sets the zoom goal to 25.
  EXPECT_EQ(input->orthoSize, 25.0f);
  EXPECT_NEAR(CameraControl::cameraPositionZ, -(25.0f / 3.0f + 5.0f), 1e-4f);

  // A destroyed ship reads as empty: the camera stays put.
  engine::Destroy(ship);
  Frame({});
  const glm::vec3 where = cameraObject->transform().position();
  for (int i = 0; i < 10; ++i) Frame({});
  EXPECT_NEAR(glm::length(cameraObject->transform().position() - where), 0.0f, 1e-4f);

  // Ending the follow leaves the anchor where the camera is: no jump back.
  CameraControl::SetShip(nullptr, false);
  Frame({});
  EXPECT_NEAR(cameraObject->transform().position().x, where.x, 1e-3f);
}


TEST_F(CameraOnGameScreen, AnImpactInViewShakesTheCameraBrieflyUnlessMotionIsReduced) {
  // Preferences held in memory keep the test from touching stored settings.
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  struct Case {
    glm::vec3 at;
    int reducedMotion;
    bool shakes;
  };
  for (const Case c : {Case{{10, 0, 0}, 0, true}, Case{{10, 0, 0}, 1, false}, Case{{900, 0, 0}, 0, false}}) {
    engine::Preferences::Shared().SetInt(CameraControl::kReducedMotionKey, c.reducedMotion);
    anchor->transform().SetPosition(glm::vec3(0.0f));
    cameraObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, CameraControl::cameraPositionZ));
    for (int i = 0; i < 30; ++i) Frame({});  // settled and still
    Quillon::Weapons::Weapon::onWeaponImpactE.Raise(c.at, 20.0f);
    float moved = 0.0f;
    // The largest distance over five frames is kept, because a shake may pass near its middle in
    // any single one.
    for (int i = 0; i < 5; ++i) {
      Frame({});
      moved = std::max(moved, glm::length(glm::vec2(cameraObject->transform().position())));
    }
    EXPECT_EQ(moved > 0.1f, c.shakes) << c.at.x << " reduced " << c.reducedMotion;
    for (int i = 0; i < 30; ++i) Frame({});
    EXPECT_NEAR(glm::length(glm::vec2(cameraObject->transform().position())), 0.0f, 1e-3f) << "settles where it was";
  }
  // The last case leaves the key set, and a value of 1 would switch shaking off for whoever reads
  // it next.
  engine::Preferences::Shared().DeleteKey(CameraControl::kReducedMotionKey);
}

}  // namespace
