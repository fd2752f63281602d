/*
 * Runs rays, lines, circle casts and overlap tests against one fixed row of colliders built by the
 * test class, and compares what they find by name. Names joins the objects' names in the order the
 * query returned them, so one string comparison checks both which colliders were met and in what
 * sequence. Overlap results have no promised order and are sorted first. Expected numbers follow
 * from the row's geometry: moving or resizing one collider there changes the tables in several
 * tests.
 */
#include <array>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace physics_test {
namespace {

using engine::Collider2D;
using engine::Physics2D;
using engine::RaycastHit2D;

// Along the x axis: A (circle, 5), B (box, 10, layer 8), T (trigger, 15), H (layer 2, 20),
// then a vertical edge E at 30. Off the axis: a concave L at (0, 10).
class QueryTest : public PhysicsFixture {
 protected:
  QueryTest() {
    Circle("A", {5, 0}, 1);
    Box("B", {10, 0}, {2, 2}, 8);
    Circle("T", {15, 0}, 1)->SetIsTrigger(true);
    Circle("H", {20, 0}, 1, 2);
    auto* e = Make("E", {30, 0})->AddComponent<engine::EdgeCollider2D>();
    // Points are local to the object at (30, 0), so in the world the edge runs from (30, -5) to
    // (30, 5).
    const glm::vec2 edge[] = {{0, -5}, {0, 5}};
    e->SetPoints(edge);
    auto* l = Make("L", {0, 10})->AddComponent<engine::PolygonCollider2D>();
    // A 4 by 4 square with its upper right 3 by 3 corner cut out. In the world it covers y from 10
    // to 14, and its notch is the area above y = 11 and right of x = 1.
    const glm::vec2 ell[] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    l->SetPoints(ell);
  }

  static std::string Names(std::span<const RaycastHit2D> hits) {
    std::string s;
    // No separator is added, which keeps expectations short for the row's one-letter names.
    for (const auto& h : hits) s += h.sceneObject()->name();
    return s;
  }
  static std::string Names(std::span<Collider2D* const> cs) {
    std::string s;
    for (Collider2D* c : cs) s += c->sceneObject().name();
    return s;
  }
};

TEST_F(QueryTest, RaysReportNearestFirstWithMasksTriggersAndStartInside) {
  struct Case {
    const char* what;
    glm::vec2 origin, dir;
    float distance;
    int mask;
    const char* expected;
  };
  // Surfaces along the axis lie at x = 4 (A), 9 (B), 14 (T), 19 (H) and 30 (E). The short ray ends
  // at 7, after A and before B. From inside A a ray of 12 ends at 17, so it meets A at once, B
  // after 4 and T after 9. The notch ray starts at local (3, 3) of the L, within its bounding box
  // but outside its shape, and meets the upright arm only when it goes left.
  const Case cases[] = {
      {"all but ignore-raycast", {0, 0}, {1, 0}, Physics2D::Infinity, Physics2D::DefaultRaycastLayers, "ABTE"},
      {"every layer", {0, 0}, {1, 0}, Physics2D::Infinity, Physics2D::AllLayers, "ABTHE"},
      {"layer 8 only", {0, 0}, {1, 0}, Physics2D::Infinity, 1 << 8, "B"},
      {"short ray", {0, 0}, {1, 0}, 7.0f, Physics2D::DefaultRaycastLayers, "A"},
      {"miss upwards", {0, 0}, {0, -1}, 100.0f, Physics2D::AllLayers, ""},
      {"start inside A", {5, 0}, {1, 0}, 12.0f, Physics2D::DefaultRaycastLayers, "ABT"},
      {"backwards from inside B", {10, 0}, {-1, 0}, 100.0f, Physics2D::DefaultRaycastLayers, "BA"},
      {"into the L's notch", {3, 13}, {-1, 0}, 100.0f, Physics2D::AllLayers, "L"},
      {"past the L's notch", {3, 13}, {1, 0}, 100.0f, Physics2D::AllLayers, ""},
  };
  // Eight slots exceed the six colliders of the row, so no case here is cut short by the buffer.
  std::array<RaycastHit2D, 8> buf;
  for (const Case& c : cases) {
    const int n = Physics2D::Raycast(c.origin, c.dir, buf, c.distance, c.mask);
    // Only the first n entries belong to this case; the slots behind them can still hold hits of
    // an earlier one.
    EXPECT_EQ(Names(std::span(buf.data(), static_cast<size_t>(n))), c.expected) << c.what;
    for (int i = 1; i < n; ++i) EXPECT_LE(buf[i - 1].distance, buf[i].distance) << c.what;
  }
}

TEST_F(QueryTest, HitRecordsCarryPointNormalDistanceAndFraction) {
  // The direction has length 2 on purpose: distance must still come out in world units. A's near
  // side is at x = 4, so distance is 4 and fraction is 4 / 20 = 0.2.
  const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.sceneObject()->name(), "A");
  EXPECT_NEAR(hit.point.x, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.fraction, 0.2f, 1e-5f);
  // A has a collider but no Rigidbody2D, so the hit names no body.
  EXPECT_FALSE(hit.rigidbody);

  // The start lies 0.5 from A's centre, inside its radius of 1. Such a hit has no surface point to
  // report: it gives the start itself, zero distance and a normal pointing against the ray, all
  // compared exactly.
  const RaycastHit2D inside = Physics2D::Raycast({5.5f, 0}, {0, 1}, 10.0f);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_EQ(inside.fraction, 0.0f);
  EXPECT_EQ(inside.point, glm::vec2(5.5f, 0));
  EXPECT_EQ(inside.normal, glm::vec2(0, -1));

  // The lowest part of the L is at y = 10, beyond this ray's reach of 5. The next call has no
  // direction at all and must count as a miss.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 5.0f));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 5.0f));
}

TEST_F(QueryTest, BuffersKeepTheNearestAndDropTheRest) {
  std::array<RaycastHit2D, 2> two;
  // The ray would meet A, B, T and E; with two slots the nearest two must survive, whatever order
  // the world finds them in.
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, two), 2);
  EXPECT_EQ(Names(two), "AB");
  std::array<Collider2D*, 1> one{};
  // A radius of 100 reaches the whole row, yet the result is 1: the return value counts entries
  // written, not colliders found. An empty buffer therefore gives 0.
  EXPECT_EQ(Physics2D::OverlapCircle({10, 0}, 100.0f, one, Physics2D::AllLayers), 1);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, std::span<RaycastHit2D>()), 0);
}

TEST_F(QueryTest, TriggersCanBeHiddenFromQueries) {
  // The flag is global. If an assertion ends the test early, the fixture's destructor still puts
  // it back.
  Physics2D::queriesHitTriggers = false;
  std::array<RaycastHit2D, 8> buf;
  const int n = Physics2D::Raycast({0, 0}, {1, 0}, buf);
  EXPECT_EQ(Names(std::span(buf.data(), static_cast<size_t>(n))), "ABE");
  EXPECT_EQ(Physics2D::OverlapPoint({15, 0}), nullptr);
  Physics2D::queriesHitTriggers = true;
  // The same point query answers again once the flag is back, so the earlier null came from the
  // flag and not from a missing collider.
  ASSERT_NE(Physics2D::OverlapPoint({15, 0}), nullptr);
}

TEST_F(QueryTest, LinecastsStopAtTheirEnd) {
  // The line ends at x = 3, one unit before A's surface.
  EXPECT_EQ(Physics2D::Linecast({0, 0}, {3, 0}).collider, nullptr);
  // Cast from right to left, so B comes before A: its right face is at x = 11, one unit from the
  // start at 12.
  const RaycastHit2D first = Physics2D::Linecast({12, 0}, {0, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first.sceneObject()->name(), "B");
  EXPECT_NEAR(first.distance, 1.0f, 1e-4f);
  std::array<RaycastHit2D, 8> buf;
  // The line ends at T's centre, past its surface at x = 14, so T counts; H and E lie further on.
  const int n = Physics2D::Linecast({0, 0}, {15, 0}, buf);
  EXPECT_EQ(Names(std::span(buf.data(), static_cast<size_t>(n))), "ABT");
  // A zero-length line still sees what holds its point.
  EXPECT_EQ(Physics2D::Linecast({5, 0}, {5, 0}).sceneObject()->name(), "A");
}

TEST_F(QueryTest, CircleCastsSweepAWideShape) {
  std::array<RaycastHit2D, 8> buf;
  // Passes 1.5 above the axis and stops short of the edge at 30.
  struct Case {
    float radius;
    int mask;
    const char* expected;
  };
  // The centre travels at y = 1.5 and the tops of the row are at y = 1. A radius of 0.25 reaches
  // down to 1.25 and clears them; 0.75 reaches down to 0.75 and touches each one the mask admits.
  // The front of the wide circle ends at 25.75.
  const Case cases[] = {{0.25f, Physics2D::AllLayers, ""},
                        {0.75f, Physics2D::DefaultRaycastLayers, "ABT"},
                        {0.75f, 1 << 8, "B"},
                        {0.75f, Physics2D::AllLayers, "ABTH"}};
  for (const Case& c : cases) {
    const int n = Physics2D::CircleCast({0, 1.5f}, c.radius, {1, 0}, buf, 25.0f, c.mask);
    EXPECT_EQ(Names(std::span(buf.data(), static_cast<size_t>(n))), c.expected) << c.radius;
  }
  // Head on, the circle's centre stops at 5 - 1 - 0.5 = 3.5. That is both the distance and the
  // centroid, while the point is the touching spot on A's surface at x = 4.
  const RaycastHit2D hit = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.sceneObject()->name(), "A");
  EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
  EXPECT_NEAR(hit.centroid.x, 3.5f, 0.02f);
  EXPECT_NEAR(hit.point.x, 4.0f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  // The small circle starts wholly inside A, and the result follows the rule for rays that start
  // inside: zero distance, normal against the motion.
  const RaycastHit2D inside = Physics2D::CircleCast({5, 0.5f}, 0.1f, {0, 1}, 3.0f);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_EQ(inside.normal, glm::vec2(0, -1));
}

TEST_F(QueryTest, OverlapsFindEveryColliderOnce) {
  std::array<Collider2D*, 8> buf{};
  struct Case {
    const char* what;
    glm::vec2 centre;
    float radius;
    int mask;
    const char* expected;  // any order: compared sorted
  };
  // At 7.5 the gap to A's edge (6) and to B's edge (9) is 1.5 each, so a radius of 1.6 just
  // reaches both. The circle beside T has its centre 0.5 from T's surface. In the notch, a radius
  // of 1 around local (3, 3) stays one unit clear of both arms.
  const Case cases[] = {
      {"A alone", {5, 0}, 0.5f, Physics2D::DefaultRaycastLayers, "A"},
      {"A and B", {7.5f, 0}, 1.6f, Physics2D::DefaultRaycastLayers, "AB"},
      {"mask hides B", {7.5f, 0}, 1.6f, 1 << 0, "A"},
      {"ignore-raycast hidden", {20, 0}, 2.0f, Physics2D::DefaultRaycastLayers, ""},
      {"ignore-raycast asked for", {20, 0}, 2.0f, 1 << 2, "H"},
      {"trigger", {15, 1.5f}, 1.0f, Physics2D::DefaultRaycastLayers, "T"},
      {"the L's notch is empty", {3, 13}, 1.0f, Physics2D::AllLayers, ""},
      {"nothing", {50, 50}, 3.0f, Physics2D::AllLayers, ""},
  };
  for (const Case& c : cases) {
    const int n = Physics2D::OverlapCircle(c.centre, c.radius, buf, c.mask);
    std::string got = Names(std::span(buf.data(), static_cast<size_t>(n)));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // Local (0.5, 3), inside the upright arm of the L; (3, 13) on the next line is in the notch.
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 13})->sceneObject().name(), "L");
  EXPECT_EQ(Physics2D::OverlapPoint({3, 13}), nullptr);
  // Near B's corner: inside the box, but about 1.27 from its centre, so a circle of radius 1 would
  // miss it.
  EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.9f}, 1 << 8)->sceneObject().name(), "B");
  // Five wide around 7.5, the box spans x from 5 to 10 and meets both A and B. Raised to y = 3 it
  // passes above them. Read as degrees, 90 stands it upright between x = 7.25 and 7.75, inside the
  // gap.
  EXPECT_EQ(Physics2D::OverlapBox({7.5f, 0}, {5, 0.5f}, 0.0f, buf), 2);
  EXPECT_EQ(Physics2D::OverlapBox({7.5f, 3}, {5, 0.5f}, 0.0f, buf), 0);
  EXPECT_EQ(Physics2D::OverlapBox({7.5f, 3}, {5, 0.5f}, 90.0f, buf), 0);
}

TEST_F(QueryTest, OverlapColliderTestsAColliderAgainstTheWorld) {
  // Same circle as in the "A and B" overlap case, now a real collider in the scene. It must not
  // find itself, so its own name is absent from the result.
  auto* probe = Circle("P", {7.5f, 0}, 1.6f);
  std::array<Collider2D*, 8> buf{};
  int n = Physics2D::OverlapCollider(*probe, buf);
  std::string got = Names(std::span(buf.data(), static_cast<size_t>(n)));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, "AB");
  EXPECT_EQ(Physics2D::OverlapCollider(*probe, buf, 1 << 8), 1);
  // Tests the probe's shape alone, with points 1.5 and 1.7 from its centre on either side of the
  // 1.6 radius.
  EXPECT_TRUE(probe->OverlapPoint({7.5f, 1.5f}));
  EXPECT_FALSE(probe->OverlapPoint({7.5f, 1.7f}));
}

TEST_F(QueryTest, QueriesSeeMovedStaticCollidersAfterASync) {
  Collider2D* a = engine::Physics2D::OverlapPoint({5, 0});
  ASSERT_NE(a, nullptr);
  // Moves only the transform. Queries read the physics world's own copy of the position, which
  // still has A at (5, 0).
  a->transform().SetPosition({5, 40, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({5, 40}), nullptr);  // not yet pushed into the world
  Physics2D::SyncTransforms();
  // The same collider answers at the new place and nothing at the old one, so it was moved rather
  // than added a second time.
  EXPECT_EQ(Physics2D::OverlapPoint({5, 40}), a);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);
  EXPECT_NEAR(a->bounds().centre.y, 40.0f, 1e-4f);
}


// A ship at (0, -20) looks ahead from inside itself: a hull on its own object, a shield on a
// child and a turret on a grandchild all contain the start point. Ignoring the ship leaves all
// three out of rays, lines and circle casts, yet a neighbour ahead (another ship, not a child)
// is still met; without the argument the start-inside colliders come first as before.
TEST_F(QueryTest, CastsIgnoreTheCallerAndItsChildrenOnly) {
  engine::CircleCollider2D* hull = Circle("Hull", {0, -20}, 1.5f, 8);
  engine::SceneObject* ship = &hull->sceneObject();
  engine::CircleCollider2D* shield = Circle("Shield", {0, -20}, 2.5f, 15);
  // Parenting has to keep the world position. Read as local to the ship, (0, -20) would land at
  // (0, -40), and the counts of 3 below would fail.
  shield->sceneObject().transform().SetParent(&ship->transform());
  engine::CircleCollider2D* turret = Circle("Turret", {0.5f, -20}, 0.5f, 8);
  turret->sceneObject().transform().SetParent(&shield->sceneObject().transform());
  // Admits just the layers the ship uses. B shares layer 8 but sits at y = 0, far from these
  // casts.
  const int mask = (1 << 8) | (1 << 15);
  std::array<RaycastHit2D, 8> buf;
  // The three helpers share buf, so each returns its names as a string before the next call
  // overwrites the hits.
  auto rays = [&](const engine::SceneObject* ignore) {
    const int n = Physics2D::Raycast({0, -20}, {1, 0}, buf, 10.0f, mask, ignore);
    return Names(std::span(buf.data(), static_cast<size_t>(n)));
  };
  auto lines = [&](const engine::SceneObject* ignore) {
    const int n = Physics2D::Linecast({0, -20}, {10, -20}, buf, mask, ignore);
    return Names(std::span(buf.data(), static_cast<size_t>(n)));
  };
  auto circles = [&](const engine::SceneObject* ignore) {
    const int n = Physics2D::CircleCast({0, -20}, 0.2f, {1, 0}, buf, 10.0f, mask, ignore);
    return Names(std::span(buf.data(), static_cast<size_t>(n)));
  };
  Step();
  // Alone: nothing but itself to meet.
  EXPECT_EQ(rays(ship), "");
  EXPECT_EQ(lines(ship), "");
  EXPECT_EQ(circles(ship), "");
  EXPECT_FALSE(Physics2D::Raycast({0, -20}, {1, 0}, 10.0f, mask, ship));
  EXPECT_FALSE(Physics2D::Linecast({0, -20}, {10, -20}, mask, ship));
  EXPECT_FALSE(Physics2D::CircleCast({0, -20}, 0.2f, {1, 0}, 10.0f, mask, ship));
  // Start-inside reporting stays the default.
  EXPECT_EQ(Physics2D::Raycast({0, -20}, {1, 0}, buf, 10.0f, mask), 3);
  EXPECT_EQ(Physics2D::CircleCast({0, -20}, 0.2f, {1, 0}, buf, 10.0f, mask), 3);
  // Ignoring a child leaves its parent in: the argument reaches down, never up.
  EXPECT_NE(rays(&shield->sceneObject()).find("Hull"), std::string::npos);
  EXPECT_EQ(rays(&shield->sceneObject()).find("Shield"), std::string::npos);

  // Its near side is at x = 5, five units ahead of the start, and it has no parent link to the
  // ship.
  Circle("Neighbour", {6, -20}, 1.0f, 8);
  Step();
  EXPECT_EQ(rays(ship), "Neighbour");
  EXPECT_EQ(lines(ship), "Neighbour");
  EXPECT_EQ(circles(ship), "Neighbour");
  const RaycastHit2D first = Physics2D::Raycast({0, -20}, {1, 0}, 10.0f, mask, ship);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first.distance, 5.0f, 1e-4f);
  EXPECT_EQ(Physics2D::Linecast({0, -20}, {10, -20}, mask, ship).sceneObject()->name(), "Neighbour");
  EXPECT_EQ(Physics2D::CircleCast({0, -20}, 0.2f, {1, 0}, 10.0f, mask, ship).sceneObject()->name(), "Neighbour");
  // The ship's three colliders all lie at distance 0, so their mutual order is not checked, only
  // that the last nine letters are the neighbour's name.
  const std::string all = rays(nullptr);
  EXPECT_EQ(all.substr(all.size() - 9), "Neighbour");
  // A line of no length inside the ship reports nothing of it.
  EXPECT_EQ(Physics2D::Linecast({0, -20}, {0, -20}, buf, mask, ship), 0);
  EXPECT_EQ(Physics2D::Linecast({0, -20}, {0, -20}, buf, mask), 3);
}

}  // namespace
}  // namespace physics_test
