/*
 * Checks the camera's conversions between world, screen and viewport space, its picking ray and
 * the choice of the main camera. Tests that convert points set the Screen size first, since pixel
 * results depend on it, and then place a camera with a known position and size. Screen and
 * viewport y grow upwards, and z in both is the distance in front of the camera, so a point can be
 * converted there and back without loss beyond float rounding.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using engine::Camera;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// One camera set-up to try. rect is the part of the screen used, as x, y, width and height in
// fractions of the whole.
struct CameraCase {
  int width, height;
  float size;
  glm::vec4 rect;
  float angle;  // about the view axis, degrees
};

TEST(Camera, ConversionsRoundTripAtSeveralSizesAndAspects) {
  engine::Engine e;
  const CameraCase cases[] = {
      {1280, 720, 5.0f, {0, 0, 1, 1}, 0.0f},     {720, 1280, 100.0f, {0, 0, 1, 1}, 0.0f},
      {800, 800, 8.0f, {0.25f, 0.1f, 0.5f, 0.8f}, 0.0f}, {1920, 1080, 200.0f, {0, 0, 1, 1}, 30.0f},
      {320, 240, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, -90.0f},
  };
  // Offsets from the camera's position, not world positions; the second lies in the camera's own
  // plane, at distance 0.
  const glm::vec3 points[] = {{0, 0, 10}, {3.5f, -2.0f, 0.0f}, {-120.0f, 44.0f, 5.0f}, {0.001f, 1000.0f, 2.0f}};
  for (const CameraCase& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    auto* o = engine::SceneObject::Create("cam");
    o->transform().SetPosition({12.0f, -7.0f, -10.0f});
    o->transform().SetEulerAngles({0.0f, 0.0f, c.angle});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = c.size;
    cam->rect = c.rect;
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " size " + std::to_string(c.size);
    // Errors grow with the view, so the tolerance does too: 1e-4 at size 1 and 0.02 at size 200.
    const float tol = 1e-4f * std::max(1.0f, c.size);
    for (const glm::vec3& p : points) {
      const glm::vec3 world = o->transform().position() + p;
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      // Float error scales with the size of the coordinates. For the point 1000 units up and a
      // view of size 5 this is about 0.002, and 50 times that allows 0.1 units.
      const float roundTrip = 2e-6f * std::max(1.0f, glm::length(world) + c.size);
      ExpectNear(cam->ScreenToWorldPoint(screen), world, roundTrip * 50.0f, label + " world-screen-world");
      const glm::vec3 viewport = cam->WorldToViewportPoint(world);
      ExpectNear(cam->ViewportToWorldPoint(viewport), world, roundTrip * 50.0f, label + " world-viewport-world");
      ExpectNear(cam->ScreenToViewportPoint(screen), viewport, 1e-4f, label + " screen-viewport");
      // Holds for the turned cameras as well, because turning about z leaves the z of an offset
      // unchanged.
      EXPECT_NEAR(screen.z, p.z, tol) << label << ": z is the distance in front";
    }
    // Viewport corners land on the camera's pixel rect and span 2 × size vertically.
    const engine::PixelRect r = cam->pixelRect();
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 0}), {float(r.x), float(r.y), 0}, 1e-3f, label + " corner");
    // The distance between the two edge points is compared, not their y, because the camera may be
    // turned.
    const glm::vec3 bottom = cam->ViewportToWorldPoint({0.5f, 0.0f, 0.0f});
    const glm::vec3 top = cam->ViewportToWorldPoint({0.5f, 1.0f, 0.0f});
    EXPECT_NEAR(glm::distance(bottom, top), 2.0f * c.size, tol) << label;
    const glm::vec3 left = cam->ViewportToWorldPoint({0.0f, 0.5f, 0.0f});
    const glm::vec3 right = cam->ViewportToWorldPoint({1.0f, 0.5f, 0.0f});
    EXPECT_NEAR(glm::distance(left, right), 2.0f * c.size * cam->aspect(), tol * 10.0f) << label;
    // Removed at once so that the cameras of earlier cases do not pile up in the scene.
    engine::DestroyImmediate(o);
  }
}

TEST(Camera, ScreenCentreIsTheCameraAndUpIsUp) {
  engine::Engine e;
  // With size 10 the view is 20 units high and 40 wide, or 5 pixels per unit. The right edge is
  // 100 pixels from the centre, so x = 4 + 20 = 24, and a z of 10 reaches from the camera at -10
  // to the plane z = 0.
  engine::Screen::SetSize(200, 100);
  auto* o = engine::SceneObject::Create("cam");
  o->transform().SetPosition({4.0f, 2.0f, -10.0f});
  auto* cam = o->AddComponent<Camera>();
  cam->orthographicSize = 10.0f;
  ExpectNear(cam->ScreenToWorldPoint({100.0f, 50.0f, 10.0f}), {4.0f, 2.0f, 0.0f}, 1e-4f, "centre");
  ExpectNear(cam->ScreenToWorldPoint({100.0f, 100.0f, 10.0f}), {4.0f, 12.0f, 0.0f}, 1e-4f, "top edge");
  ExpectNear(cam->ScreenToWorldPoint({200.0f, 50.0f, 10.0f}), {24.0f, 2.0f, 0.0f}, 1e-4f, "right edge");
}

TEST(Camera, BehindFlagAndRay) {
  engine::Engine e;
  engine::Screen::SetSize(640, 480);
  auto* o = engine::SceneObject::Create("cam");
  o->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* cam = o->AddComponent<Camera>();
  // Starts as true so that the first call has to write false to pass.
  bool behind = true;
  cam->WorldToScreenPoint({1.0f, 1.0f, 0.0f}, &behind);
  EXPECT_FALSE(behind);
  // The point lies 10 units behind the camera at z = -10.
  const glm::vec3 s = cam->WorldToScreenPoint({1.0f, 1.0f, -20.0f}, &behind);
  EXPECT_TRUE(behind);
  EXPECT_LT(s.z, 0.0f);

  // The centre of the 640 × 480 screen, so the ray runs straight along the view axis.
  const engine::Ray3 ray = cam->ScreenPointToRay(glm::vec2(320.0f, 240.0f));
  ExpectNear(ray.origin, {0.0f, 0.0f, -10.0f + cam->nearClipPlane}, 1e-5f, "ray origin on the near plane");
  ExpectNear(glm::normalize(ray.direction), {0.0f, 0.0f, 1.0f}, 1e-6f, "ray along the view");
}

TEST(Camera, MainPrefersTheTaggedCamera) {
  engine::Engine e;
  auto* a = engine::SceneObject::Create("a")->AddComponent<Camera>();
  // With no camera tagged, an untagged one serves as the main camera.
  EXPECT_EQ(Camera::main(), a);
  auto* bo = engine::SceneObject::Create("b");
  bo->SetTag("MainCamera");
  auto* b = bo->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), b);
  bo->SetActive(false);
  // An inactive camera does not count even when tagged, so the choice falls back to a.
  EXPECT_EQ(Camera::main(), a);
}

}  // namespace
