/*
 * Checks the transform hierarchy: how local values combine with those of a parent, and what
 * re-parenting does to them. The tests set values on a parent and read the results from a child,
 * so the path between the two is what is tested.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"

namespace {

// Compares each axis with a small tolerance, because rotations by 90 degrees are not exact in
// floats.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, LocalWorldConversionsAndAxes) {
  engine::Engine e;
  auto* p = engine::SceneObject::Create("p");
  auto* c = engine::SceneObject::Create("c");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetEulerAngles({0, 0, 90});
  p->transform().SetLocalScale({2, 2, 1});
  // False keeps the local values, so the child follows the parent's pose instead of holding its
  // own place in the world.
  c->transform().SetParent(&p->transform(), false);
  c->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees to (0,
  // 2, 0) and moves to (10, 2, 0).
  ExpectNear(c->transform().position(), {10, 2, 0});
  // The axes stay at length one although the parent scales by 2.
  ExpectNear(c->transform().right(), {0, 1, 0});
  ExpectNear(c->transform().up(), {-1, 0, 0});
  EXPECT_NEAR(c->transform().angle2D(), 90.0f, 1e-3f);
  ExpectNear(p->transform().InverseTransformPoint({10, 2, 0}), {1, 0, 0});

  // Keeping the world pose while re-parenting.
  c->transform().SetParent(nullptr, true);
  ExpectNear(c->transform().position(), {10, 2, 0});
  ExpectNear(c->transform().lossyScale(), {2, 2, 1});
  c->transform().SetParent(&p->transform(), true);
  ExpectNear(c->transform().position(), {10, 2, 0});
  // Coming back under the same parent, the local position has to be worked out again from the
  // world pose.
  ExpectNear(c->transform().localPosition(), {1, 0, 0});
}

TEST(Transform, VersionGrowsForDescendantsAndChildOrderIsKept) {
  engine::Engine e;
  auto* p = engine::SceneObject::Create("p");
  auto* a = engine::SceneObject::Create("a");
  auto* b = engine::SceneObject::Create("b");
  a->transform().SetParent(&p->transform());
  b->transform().SetParent(&p->transform());
  uint64_t v = b->transform().version();
  // Only the parent is touched, yet the child's version must grow, because its world pose has
  // changed with it.
  p->transform().SetPosition({1, 2, 0});
  EXPECT_GT(b->transform().version(), v);
  EXPECT_EQ(p->transform().GetChild(0), &a->transform());
  // Moving b to the front pushes a from index 0 to 1.
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(p->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

}  // namespace
