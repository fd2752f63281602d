// The kit, the grid obstacles and the periodic scan together in a running engine.
#include <gtest/gtest.h>

#include <optional>

#include "AiFixture.h"
#include "game/ai/LocalisedGridObstacle.h"
#include "game/ai/PathScanner.h"

namespace ai_test {
namespace {

class NavigationRun : public AiFixture {
 protected:
  std::optional<engine::NavPath> Path(glm::vec2 from, glm::vec2 to) {
    std::optional<engine::NavPath> got;
    nav_->RequestPath(from, to, engine::ObjectId{}, [&got](const engine::NavPath& p) { got = p; });
    Step();
    return got;
  }
};

// A wall-like chunk is carved in two; its obstacle updates the cells it left, and the next
// path goes through the new gap instead of round the ends.
TEST_F(NavigationRun, ACarvedChunkOpensAGapThatTheNextPathUses) {
  auto* chunk = Box("chunk", {0, 0}, {4, 100});
  auto* obstacle = chunk->sceneObject().AddComponent<Quillon::AI::LocalisedGridObstacle>();
  Step();
  nav_->Rescan();
  for (int i = 0; i < 5; ++i) {
    obstacle->ScanNodes();
    Step(0.05f);
  }
  const auto around = Path({-20, 0}, {20, 0});
  ASSERT_TRUE(around && around->ok());
  EXPECT_GT(around->length, 100.0f);

  // The cut: the chunk keeps the top part, the bottom part becomes a chunk of its own.
  chunk->SetSize({4, 40});
  chunk->transform().SetPosition({0, 30, 0});
  auto* piece = Box("piece", {0, -30}, {4, 40});
  auto* pieceObstacle = piece->sceneObject().AddComponent<Quillon::AI::LocalisedGridObstacle>();
  for (int i = 0; i < 10; ++i) {
    obstacle->ScanNodes();
    pieceObstacle->ScanNodes();
    Step(0.05f);
  }
  EXPECT_TRUE(nav_->grid().IsWalkable(nav_->grid().CellAt({0, 0})));
  EXPECT_FALSE(nav_->grid().IsWalkable(nav_->grid().CellAt({0, 30})));
  EXPECT_FALSE(nav_->grid().IsWalkable(nav_->grid().CellAt({0, -30})));
  const auto through = Path({-20, 0}, {20, 0});
  ASSERT_TRUE(through && through->ok());
  EXPECT_LT(through->length, 42.0f);
  EXPECT_EQ(through->waypoints.size(), 2u) << "a straight line through the gap";
}

TEST_F(NavigationRun, PathScannerRescansEveryTwoAndAHalfSeconds) {
  auto* scanner = Make("scanner", {0, 0}, 0)->AddComponent<PathScanner>();
  Step();
  ASSERT_TRUE(scanner->firstGrid);
  // A body that tells the grid nothing: only the periodic scan finds it.
  Box("drifter", {10, 10}, {6, 6});
  for (int i = 0; i < 120; ++i) Step(0.02f);  // 2.4 s
  EXPECT_EQ(scanner->rescansStarted, 0);
  EXPECT_TRUE(nav_->grid().IsWalkable(nav_->grid().CellAt({10, 10})));
  for (int i = 0; i < 10; ++i) Step(0.02f);
  EXPECT_EQ(scanner->rescansStarted, 1);
  EXPECT_FALSE(nav_->grid().IsWalkable(nav_->grid().CellAt({10, 10})));
  for (int i = 0; i < 125; ++i) Step(0.02f);
  EXPECT_EQ(scanner->rescansStarted, 2);
}

}  // namespace
}  // namespace ai_test
