/*
 * Draws random destinations among circle colliders and checks where they land, and what is
 * returned when no point is free. The finder sits on a child of a ship at {7, -3}, whose position
 * is the answer until a first draw succeeds; after that the last good destination is. Tests that
 * add colliders step a frame before drawing against them.
 */
#include <gtest/gtest.h>

#include <string>

#include "AiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ai/FindNewRandomTarget.h"

namespace ai_test {
namespace {

using Quillon::AI::FindNewRandomTarget;

class RandomTargetTest : public AiFixture {
 protected:
  // Runs without the navigation grid, and with a fixed seed so the draws repeat from run to run.
  RandomTargetTest() : AiFixture(false) {
    engine::Random::InitState(21);
    engine::SceneObject* ship = Make("ship", {7, -3}, Layers::Ship);
    engine::SceneObject* child = engine::SceneObject::Create("target finder");
    child->transform().SetParent(&ship->transform(), false);
    finder_ = child->AddComponent<FindNewRandomTarget>();
    finder_->unflyableLayerMask = Layers::Mask(Layers::Obstacle);
    finder_->voxelLayer = Layers::Mask(Layers::Voxel);
  }
  FindNewRandomTarget* finder_ = nullptr;
};

TEST_F(RandomTargetTest, NeverNearABlockerNorInsideAPlanet) {
  finder_->borderSize = 80.0f;
  struct Blocker {
    glm::vec2 at;
    float radius;
  };
  const Blocker blockers[] = {{{-30, 20}, 3}, {{-20, -40}, 6}, {{0, 50}, 2}, {{45, 45}, 10}};
  for (const Blocker& b : blockers) Circle("asteroid", b.at, b.radius);
  Circle("planet", {30, 0}, 30, Layers::Voxel);
  Step();
  int nearMisses = 0;
  for (int i = 0; i < 300; ++i) {
    const glm::vec2 p = finder_->ObtainNewTargetPosition();
    ASSERT_LE(glm::length(p), 80.0f);
    for (const Blocker& b : blockers) {
      const float gap = glm::distance(p, b.at) - b.radius;
      EXPECT_GE(gap, FindNewRandomTarget::clearance);
      // Counts draws within 8 units of a blocker's edge. Without them the clearance check could
      // pass merely because every point fell far away.
      nearMisses += gap < 8.0f;
    }
    // Planets are held to their bare radius, with no clearance added.
    EXPECT_GE(glm::distance(p, glm::vec2(30, 0)), 30.0f) << "inside the planet";
  }
  EXPECT_TRUE(finder_->hasDestination());
  EXPECT_GT(nearMisses, 0) << "some draws should land close to the blockers' clearance";
}

TEST_F(RandomTargetTest, APlanetFillingTheDiscEndsTheDrawAndLogsOnce) {
  Circle("huge planet", {0, 0}, 400, Layers::Voxel);
  Step();
  engine::Log::ClearRecent();
  EXPECT_EQ(finder_->ObtainNewTargetPosition(), glm::vec2(7, -3)) << "no destination yet: the ship's own position";
  EXPECT_EQ(finder_->ObtainNewTargetPosition(), glm::vec2(7, -3));
  const std::string log = engine::Log::RecentText();
  const std::string message = "no free destination";
  const size_t first = log.find(message);
  // Must stop here on failure: npos + 1 wraps to 0, and the next search would start over.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(message, first + 1), std::string::npos) << "logged once";
}

TEST_F(RandomTargetTest, KeepsTheLastDestinationWhenNoPointIsFree) {
  // Drawn while the scene has no obstacles, so it succeeds and becomes the destination to fall
  // back on.
  const glm::vec2 free = finder_->ObtainNewTargetPosition();
  ASSERT_TRUE(finder_->hasDestination());
  Circle("huge planet", {0, 0}, 400, Layers::Voxel);
  Step();
  EXPECT_EQ(finder_->ObtainNewTargetPosition(), free);
}

}  // namespace
}  // namespace ai_test
