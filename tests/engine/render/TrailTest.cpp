/*
 * Moves an object through a running engine and checks that its trail gains a point only after
 * enough distance, sheds points by age, renders items and empties on Clear.
 */
#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"

namespace {

TEST(TrailRenderer, DropsPointsAsItMovesAndForgetsOldOnes) {
  RenderHarness h;
  h.OpenNull();
  engine::SceneObject::Create("camera")->AddComponent<engine::Camera>()->transform().SetPosition({0, 0, -10});
  auto* o = engine::SceneObject::Create("missile");
  auto* trail = o->AddComponent<engine::TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  // Positions run 0, 0.2, 0.4, 0.6, 0.8: the first is kept, 0.6 is the first at least 0.5 away,
  // and 0.8 is just 0.2 past that.
  for (int i = 0; i < 5; ++i) {
    o->transform().SetPosition({0.2f * i, 0.0f, 0.0f});  // 0.2 apart: under the distance
    h.engine->Step(0.1f);
  }
  EXPECT_EQ(trail->positionCount(), 2) << "a point at the start and one 0.6 on";
  for (int i = 0; i < 10; ++i) {
    o->transform().SetPosition({1.0f + i, 0.0f, 0.0f});
    h.engine->Step(0.1f);
  }
  // Half a second of points at one per frame, plus the one just dropped.
  EXPECT_GE(trail->positionCount(), 5);
  EXPECT_LE(trail->positionCount(), 6);
  EXPECT_FLOAT_EQ(trail->GetPosition(trail->positionCount() - 1).x, 10.0f);
  EXPECT_GT(h.render->lastFrame().items, 0u);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
