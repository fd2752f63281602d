/*
 * Checks when a chunk's obstacle asks the navigation grid to sample its cells again, and over
 * which boxes. The fixture puts an obstacle on a box collider; Run asks for a scan each frame and
 * then steps the engine, and the obstacle decides whether a request goes out. The scanner's count
 * of queued boxes is a running total, so tests compare it before and after a change. Requests
 * still pending hold back the next check, so the number of samples allowed per frame decides when
 * a second move gets through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AiFixture.h"
#include "game/ai/LocalisedGridObstacle.h"

namespace ai_test {
namespace {

using Quillon::AI::LocalisedGridObstacle;

class ObstacleTest : public AiFixture {
 protected:
  ObstacleTest() {
    collider_ = Box("chunk", {0, 0}, {8, 8});
    obstacle_ = collider_->sceneObject().AddComponent<LocalisedGridObstacle>();
    Step();
  }
  // What a chunk does: ask for a scan every frame, for `seconds` of real time.
  void Run(float seconds, float frame = 0.05f) {
    for (float t = 0; t < seconds; t += frame) {
      obstacle_->ScanNodes();
      Step(frame);
    }
  }
  uint64_t sent() const { return nav_->scanner().boxesQueued(); }
  std::vector<engine::GridRect> pendingBoxes() const {
    std::vector<engine::GridRect> out;
    nav_->scanner().ForEachPendingBox([&](const engine::GridRect& r) { out.push_back(r); });
    return out;
  }
  void Move(glm::vec2 to) { collider_->transform().SetPosition(glm::vec3(to, 0.0f)); }

  engine::BoxCollider2D* collider_ = nullptr;
  LocalisedGridObstacle* obstacle_ = nullptr;
};

TEST_F(ObstacleTest, AnUnmovedChunkSendsNothingAfterItsFirstRequest) {
  Run(0.1f);
  EXPECT_EQ(sent(), 1u);
  Run(3.0f);
  EXPECT_EQ(sent(), 1u);
  Move({0.6f, 0.0f});  // under updateError
  Run(1.0f);
  EXPECT_EQ(sent(), 1u);
}

struct MoveCase {
  const char* name;
  glm::vec2 to;
  float turnDegrees;
  uint64_t requests;
};

TEST_F(ObstacleTest, MovesAndTurnsGiveOneMergedRequestOrTwo) {
  const MoveCase cases[] = {
      {"a small shift: old and new boxes merge", {3, 0}, 0, 1},
      {"far apart: old box, then new", {40, 30}, 0, 2},
      {"half a degree of turn in place", {40, 30}, 0.5f, 1},
      {"a turn below the rotation threshold", {40, 30}, 0.1f, 0},
  };
  Run(0.3f);
  ASSERT_EQ(sent(), 1u);
  float turned = 0;
  for (const MoveCase& c : cases) {
    const uint64_t before = sent();
    Move(c.to);
    // Turns add up: 0.5 degrees, then 0.6, so the last case is a change of only 0.1 from the pose
    // last sent. The positions are absolute, so the third and fourth cases turn in place.
    turned += c.turnDegrees;
    collider_->transform().SetRotation(glm::angleAxis(glm::radians(turned), glm::vec3(0, 0, 1)));
    Run(0.3f);
    EXPECT_EQ(sent() - before, c.requests) << c.name;
  }
}

TEST_F(ObstacleTest, TwoRequestsGoOldBoxFirstAndHoldBackTheNextCheck) {
  Run(0.3f);
  nav_->SetSamplesPerFrame(0);  // boxes stay pending
  const uint64_t before = sent();
  Move({40, 30});
  Run(0.3f);
  ASSERT_EQ(sent() - before, 2u);
  const std::vector<engine::GridRect> boxes = pendingBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_LT(boxes[0].minX, boxes[1].minX) << "the old box goes first";
  EXPECT_EQ(obstacle_->pendingGraphUpdates.size(), 2u);
  Move({-30, -30});
  Run(1.0f);
  EXPECT_EQ(sent() - before, 2u) << "held back while its requests are pending";
  // With samples to spend again the two waiting boxes finish, and the held-back move to (-30, -30)
  // sends its own two: 2 + 2 = 4.
  nav_->SetSamplesPerFrame(1 << 20);
  Run(0.3f);
  EXPECT_EQ(sent() - before, 4u);
}

TEST_F(ObstacleTest, ADisabledColliderSendsOneRequestOverItsLastBoxThenNone) {
  Run(0.3f);
  const uint64_t before = sent();
  collider_->SetEnabled(false);
  Run(0.3f);
  EXPECT_EQ(sent() - before, 1u);
  Move({30, 0});
  Run(2.0f);
  EXPECT_EQ(sent() - before, 1u) << "nothing while it stays disabled";
  collider_->SetEnabled(true);
  Run(0.3f);
  EXPECT_EQ(sent() - before, 3u) << "switched on somewhere else: the last box, then the new one";
}

TEST_F(ObstacleTest, ChecksArePacedInRealTime) {
  Run(0.3f);
  const uint64_t before = sent();
  engine::Time::SetTimeScale(0.0f);  // the game stands still; real time goes on
  Move({20, 0});
  Run(0.3f);
  EXPECT_EQ(sent() - before, 2u);
}

TEST_F(ObstacleTest, NothingWhileTheGridIsScanning) {
  Run(0.3f);
  const uint64_t before = sent();
  nav_->RescanAsync();
  Move({20, 0});
  obstacle_->ScanNodes();
  EXPECT_EQ(sent(), before);
  Step();  // the whole scan fits in one frame's budget here
  ASSERT_FALSE(nav_->isScanning());
  Run(0.3f);
  // The move made during the scan is not lost: the next check compares with the last box sent and
  // finds the chunk 20 units away.
  EXPECT_EQ(sent() - before, 2u);
}

TEST_F(ObstacleTest, BoxVolumeCountsTheDeepZExtent) {
  const Quillon::AI::ObstacleBox box{{1, 2, 0}, {2, 3, LocalisedGridObstacle::boxDepthExtent}};
  // Extents are half sizes, so each side counts double: 2 * 2 = 4 by 2 * 3 = 6 by twice the depth.
  EXPECT_FLOAT_EQ(LocalisedGridObstacle::BoundsVolume(box), 4.0f * 6.0f * 2.0f * LocalisedGridObstacle::boxDepthExtent);
  EXPECT_FLOAT_EQ(obstacle_->bounds().extents.z, LocalisedGridObstacle::boxDepthExtent);
}

class ObstacleWithoutKit : public AiFixture {
 protected:
  ObstacleWithoutKit() : AiFixture(false) {}
};

TEST_F(ObstacleWithoutKit, SendsNothingAndKeepsNothing) {
  auto* c = Box("chunk", {0, 0}, {8, 8});
  auto* obstacle = c->sceneObject().AddComponent<LocalisedGridObstacle>();
  for (int i = 0; i < 10; ++i) {
    obstacle->ScanNodes();
    Step(0.1f);
  }
  EXPECT_TRUE(obstacle->pendingGraphUpdates.empty());
  // Removing the chunk must also work with no grid to tell.
  engine::Destroy(&c->sceneObject());
  Step();
}

}  // namespace
}  // namespace ai_test
