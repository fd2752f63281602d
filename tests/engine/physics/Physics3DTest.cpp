/*
 * Casts rays at a plane and a box in a 3D scene and checks what is hit, where and how far away.
 * The first test covers the geometry through a table of rays, the second covers layers and
 * inactive objects, and the last goes from a screen position through a camera to the plane. The
 * play field lies at z = 0 and is viewed from negative z, so hits on it report a normal of (0, 0,
 * -1).
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/Collider3D.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace {

using engine::Physics3D;
using engine::Ray3;
using engine::RaycastHit3D;

class Physics3DTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each runs with its own engine behind the
  // static scene and physics calls.
  engine::Engine engine_;
};

TEST_F(Physics3DTest, TheTapRayHitsThePlayFieldPlaneAndBoxes) {
  auto* field = engine::SceneObject::Create("field");
  field->AddComponent<engine::PlaneCollider3D>();
  auto* crate = engine::SceneObject::Create("crate");
  crate->transform().SetPosition({10, 0, -2});
  auto* box = crate->AddComponent<engine::BoxCollider3D>();
  // Centred at z = -2, the box spans z from -3 to -1, so a ray from z = -10 enters it after 7
  // units, before the field.
  box->size = {2, 2, 2};

  struct Case {
    const char* what;
    Ray3 ray;
    float maxDistance;
    const char* object;
    glm::vec3 point, normal;
    float distance;
  };
  // Distances are in world units whatever the direction's length: {0, 0, 2} still gives 7. The
  // slanted ray covers 10 in x and 10 in z, so 14.142.
  const Case cases[] = {
      {"straight down onto the field", Ray3({3, 4, -10}, {0, 0, 1}), 100.0f, "field", {3, 4, 0}, {0, 0, -1}, 10.0f},
      {"onto the crate's top", Ray3({10, 0, -10}, {0, 0, 2}), 100.0f, "crate", {10, 0, -3}, {0, 0, -1}, 7.0f},
      {"slanted onto the field", Ray3({0, 0, -10}, {-1, 0, 1}), 100.0f, "field", {-10, 0, 0}, {0, 0, -1}, 14.142136f},
      {"too short", Ray3({3, 4, -10}, {0, 0, 1}), 5.0f, nullptr, {0, 0, 0}, {0, 0, 0}, 0.0f},
      {"away from the field", Ray3({3, 4, -10}, {0, 0, -1}), 100.0f, nullptr, {0, 0, 0}, {0, 0, 0}, 0.0f},
      {"along the field", Ray3({3, 4, -10}, {1, 0, 0}), 100.0f, nullptr, {0, 0, 0}, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    RaycastHit3D hit;
    const bool found = Physics3D::Raycast(c.ray, hit, c.maxDistance);
    EXPECT_EQ(found, c.object != nullptr) << c.what;
    EXPECT_EQ(static_cast<bool>(hit), found) << c.what;
    if (found) {
      EXPECT_EQ(hit.sceneObject()->name(), c.object) << c.what;
    }
    // These also run for a miss, where point, normal and distance must be zero.
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
  }
}

TEST_F(Physics3DTest, MasksAndInactiveCollidersAreRespected) {
  auto* field = engine::SceneObject::Create("field");
  field->AddComponent<engine::PlaneCollider3D>();
  RaycastHit3D hit;
  const Ray3 down({0, 0, -10}, {0, 0, 1});
  EXPECT_TRUE(Physics3D::Raycast(down, hit));
  field->SetLayer(2);
  // The default mask leaves out layer 2, so the next cast has to name it.
  EXPECT_FALSE(Physics3D::Raycast(down, hit));
  EXPECT_TRUE(Physics3D::Raycast(down, hit, 100.0f, 1 << 2));
  field->SetActive(false);
  // With every layer in the mask, only the inactive object can explain the miss.
  EXPECT_FALSE(Physics3D::Raycast(down, hit, 100.0f, ~0));
  // The same hit held a distance of 10 from an earlier cast, so a miss must clear it.
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(Physics3DTest, ATapThroughTheOrthographicCameraLandsOnTheField) {
  engine::Screen::SetSize(1280, 720);
  auto* cam = engine::SceneObject::Create("camera");
  cam->transform().SetPosition({2, 1, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = 5.0f;
  engine::SceneObject::Create("field")->AddComponent<engine::PlaneCollider3D>();
  struct Case {
    glm::vec2 screen;
    glm::vec2 world;
  };
  // The orthographic size is half the view's height: the top edge is at 1 + 5 = 6, and the right
  // edge at 2 + 5 * 16 / 9, about 10.89.
  const Case cases[] = {{{640, 360}, {2, 1}}, {{1280, 720}, {2 + 5.0f * 16.0f / 9.0f, 6}}, {{0, 360}, {2 - 5.0f * 16.0f / 9.0f, 1}}};
  for (const Case& c : cases) {
    RaycastHit3D hit;
    ASSERT_TRUE(Physics3D::Raycast(camera->ScreenPointToRay(c.screen), hit));
    EXPECT_NEAR(hit.point.x, c.world.x, 1e-3f);
    EXPECT_NEAR(hit.point.y, c.world.y, 1e-3f);
    EXPECT_NEAR(hit.point.z, 0.0f, 1e-4f);
    // The ray starts on the near clip plane, not at the camera's own position.
    EXPECT_NEAR(hit.distance, 10.0f - camera->nearClipPlane, 1e-3f);
  }
}

}  // namespace
