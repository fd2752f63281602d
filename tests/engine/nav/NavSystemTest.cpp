// The request pipeline, box updates and scans, with the worker and without it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NavFixture.h"
#include "engine/core/Core.h"
#include "engine/nav/NavSystem.h"
#include "engine/core/DebugShapes.h"

namespace nav_test {
namespace {

using engine::GraphUpdateStage;
using engine::NavPath;
using engine::NavSystem;
using engine::PathStatus;

// A wall down x = 6 with one gap at the top, so the way from left to right is long.
const std::vector<std::string> kWalled = {
    "................",
    "......#.........",
    "......#.........",
    "......#.........",
    "......#.........",
    "......#.........",
    "......#.........",
    "......#.........",
};

// Holds copies of the path's fields, because the callback only borrows the path by reference and
// the tests expect it back in the pool after delivery.
struct Received {
  PathStatus status;
  uint64_t id;
  std::vector<glm::vec2> waypoints;
  std::vector<engine::GridCell> cells;
  float length;
  glm::vec2 start, goal;
};

// Each test runs twice through the bool parameter, once with the worker and once inline, and must
// give the same results both ways.
class NavSystemTest : public ::testing::TestWithParam<bool> {
 protected:
  NavSystemTest() : engine_(std::make_unique<engine::Engine>()), world_(kWalled) {}

  // The sampler is set before Rescan, which reads the world through it. It refers to world_
  // itself, so a later world_.Set changes what the next samples return, but the grid changes only
  // once a box update or a rescan has sampled those cells.
  NavSystem& Make(int samplesPerFrame = 4096) {
    engine::NavSystemConfig config;
    config.grid = world_.Config();
    config.samplesPerFrame = samplesPerFrame;
    config.useWorker = GetParam();
    // The engine owns the system; nav_ is a plain pointer that Step and Request use, so Make has
    // to run before either.
    nav_ = &engine_->AddSystem(std::make_unique<NavSystem>(config));
    nav_->SetSampler(world_.Sampler());
    nav_->Rescan();
    return *nav_;
  }
  // Results land in received_ in the order of delivery, which lets the tests match them with the
  // returned ids. The default owner ties the request to no object.
  uint64_t Request(glm::vec2 from, glm::vec2 to, engine::ObjectId owner = {}) {
    return nav_->RequestPath(from, to, owner, [this](const NavPath& p) {
      received_.push_back({p.status, p.requestId, p.waypoints, p.cells, p.length, p.start, p.goal});
    });
  }
  // The worker may take a while; a frame delivers what it has finished.
  void Step() {
    // Waiting first makes the worker's results ready for this frame, so the tests can count frames
    // without depending on thread timing.
    nav_->WaitForIdle();
    engine_->Step(0.02f);
  }

  std::unique_ptr<engine::Engine> engine_;
  World world_;
  NavSystem* nav_ = nullptr;
  std::vector<Received> received_;
};

struct RequestCase {
  const char* name;
  glm::vec2 from, to;
  PathStatus status;
};

TEST_P(NavSystemTest, DeliversInALaterFrameAndNeverAnEmptyFinishedPath) {
  NavSystem& nav = Make();
  const RequestCase cases[] = {
      {"across the wall", {1.5f, 1.5f}, {12.5f, 1.5f}, PathStatus::Complete},
      {"start and goal in one cell", {3.2f, 3.3f}, {3.7f, 3.9f}, PathStatus::Complete},
      {"the very same point", {3.5f, 3.5f}, {3.5f, 3.5f}, PathStatus::Complete},
      {"goal inside the wall", {1.5f, 1.5f}, {6.5f, 3.5f}, PathStatus::NoPath},
      {"start inside the wall", {6.5f, 2.5f}, {1.5f, 1.5f}, PathStatus::NoPath},
      {"goal off the grid", {1.5f, 1.5f}, {40.0f, 1.5f}, PathStatus::NoPath},
  };
  std::vector<uint64_t> ids;
  for (const RequestCase& c : cases) ids.push_back(Request(c.from, c.to));
  // This holds for the inline variant too: RequestPath must not call back before it returns.
  EXPECT_TRUE(received_.empty()) << "nothing is delivered inside the frame that asked";
  Step();
  ASSERT_EQ(received_.size(), std::size(cases));
  // Built straight from the drawing, so the paths are checked against the world and not against
  // the system's own grid.
  const engine::GridGraph graph = world_.Graph();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Received& r = received_[i];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(r.id, ids[i]) << "delivered in the order asked";
    EXPECT_EQ(r.status, cases[i].status);
    if (r.status == PathStatus::Complete) {
      NavPath p;
      p.status = r.status, p.cells = r.cells, p.waypoints = r.waypoints, p.start = r.start, p.goal = r.goal;
      ExpectLegal(graph, p);
    } else {
      EXPECT_TRUE(r.waypoints.empty());
    }
  }
  // Only (6, 7) is open in the wall's column and corners may not be cut, so the way has to pass
  // (5, 7), (6, 7) and (7, 7). That takes a bend on either side of the wall.
  EXPECT_EQ(received_[0].waypoints.size(), 4u) << "start, the two corners round the gap, goal";
  // With a single cell there is no step to make, yet the path still carries both exact points, not
  // the cell's centre.
  EXPECT_EQ(received_[1].waypoints, (std::vector<glm::vec2>{{3.2f, 3.3f}, {3.7f, 3.9f}}));
  EXPECT_EQ(received_[1].cells.size(), 1u);
  EXPECT_EQ(nav.inFlight(), 0u);
  // Idle equal to created means that no path is still held by a request, the failed ones included.
  EXPECT_EQ(nav.pathPool().idle(), nav.pathPool().created());
}

// With 5 samples a frame the 9 cells of the box need two frames, 5 and then 4. That leaves one
// frame boundary at which the box is seen half done, in the Applying stage.
TEST_P(NavSystemTest, BoxUpdateGoesThroughItsStagesAndTheNextRequestSeesIt) {
  NavSystem& nav = Make(5);
  Request({1.5f, 1.5f}, {12.5f, 1.5f});
  Step();
  ASSERT_EQ(received_.size(), 1u);
  const float aroundTheWall = received_[0].length;

  world_.Set(6, 1, false);  // a gap at the bottom, in a 3 x 3 box of 9 cells
  // The corners lie inside cells (5, 0) and (7, 2), and cells touched in part count, which gives x
  // 5 to 7 and y 0 to 2.
  const uint64_t box = nav.UpdateBox({5.2f, 0.2f}, {7.8f, 2.8f});
  EXPECT_EQ(nav.StageOf(box), GraphUpdateStage::Pending);
  Step();
  EXPECT_EQ(nav.StageOf(box), GraphUpdateStage::Applying);
  // Asked before the box is applied: still the long way.
  Request({1.5f, 1.5f}, {12.5f, 1.5f});
  Step();
  EXPECT_EQ(nav.StageOf(box), GraphUpdateStage::Applied);
  Request({1.5f, 1.5f}, {12.5f, 1.5f});
  Step();
  ASSERT_EQ(received_.size(), 3u);
  // The second request was made while the box was half sampled and must match the first one's
  // length, so no half-applied box shows in a path.
  EXPECT_FLOAT_EQ(received_[1].length, aroundTheWall);
  EXPECT_FLOAT_EQ(received_[2].length, 11.0f) << "straight through the new gap";
  EXPECT_EQ(received_[2].waypoints.size(), 2u);

  // Clipped to the grid this box holds no cells, so it is Applied without a single Step.
  const uint64_t outside = nav.UpdateBox({100, 100}, {101, 101});
  EXPECT_EQ(nav.StageOf(outside), GraphUpdateStage::Applied) << "a box off the grid has nothing to wait for";
}

// Three requests wait together and two are dropped in different ways, one by Cancel and one
// through its owner's death. Only the one with a living owner may arrive.
TEST_P(NavSystemTest, DestroyedOwnerOrCancelDeliversNothing) {
  NavSystem& nav = Make();
  engine::SceneObject* alive = engine::SceneObject::Create("alive");
  engine::SceneObject* doomed = engine::SceneObject::Create("doomed");
  const uint64_t kept = Request({1.5f, 1.5f}, {12.5f, 1.5f}, alive->id());
  Request({1.5f, 1.5f}, {12.5f, 1.5f}, doomed->id());
  const uint64_t cancelled = Request({1.5f, 1.5f}, {12.5f, 1.5f});
  nav.Cancel(cancelled);
  // The owner dies after the request was accepted and before the frame that would deliver it.
  engine::DestroyImmediate(doomed);
  Step();
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].id, kept);
  EXPECT_EQ(nav.inFlight(), 0u) << "dropped requests give their slots back";
  EXPECT_EQ(nav.pathPool().idle(), nav.pathPool().created()) << "and their paths";

  // A stale id cancels nothing, even after its slot is reused.
  const uint64_t next = Request({1.5f, 1.5f}, {2.5f, 1.5f});
  // The id kept belongs to a request already delivered, so it must not hit the new one, whichever
  // slot that uses.
  nav.Cancel(kept);
  Step();
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].id, next);
}

TEST_P(NavSystemTest, CallbackMayRequestAgain) {
  NavSystem& nav = Make();
  int hops = 0;
  // A named std::function lets the lambda pass itself on as the next callback. It captures locals
  // by reference, so the last delivery has to come before the test returns.
  std::function<void(const NavPath&)> hop = [&](const NavPath& p) {
    ASSERT_TRUE(p.ok());
    if (++hops < 3) nav.RequestPath(p.goal, p.start, engine::ObjectId{}, hop);
  };
  nav.RequestPath({1.5f, 1.5f}, {12.5f, 6.5f}, engine::ObjectId{}, hop);
  // Deliveries 1 and 2 ask for the way back and the third stops, so three deliveries are due; the
  // fourth frame leaves room to notice one too many.
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(hops, 3);
}

TEST_P(NavSystemTest, RequestsDuringAnAsyncRescanSeeAWholeGrid) {
  NavSystem& nav = Make(40);  // 128 cells: the scan takes 4 frames
  // The world changes: the gap moves from the top to the bottom.
  world_.Set(6, 7, true);
  world_.Set(6, 0, false);
  nav.RescanAsync();
  // The old grid comes from the original drawing, the new one from the changed world the scan is
  // now reading.
  const engine::GridGraph before = World(kWalled).Graph(), after = world_.Graph();
  int frames = 0;
  // One request goes in during each scan frame: 40 + 40 + 40 + 8 cells make 4 frames. The limit
  // below ends the test if the scan never finishes.
  while (nav.isScanning()) {
    Request({1.5f, 3.5f}, {12.5f, 3.5f});
    Step();
    ++frames;
    ASSERT_LT(frames, 10);
  }
  EXPECT_EQ(frames, 4);
  Request({1.5f, 3.5f}, {12.5f, 3.5f});
  Step();
  Step();
  ASSERT_EQ(received_.size(), size_t(frames) + 1);
  for (size_t i = 0; i < received_.size(); ++i) {
    // Searched before the scan ended: the old grid; after: the new one. Never a mixture.
    const bool late = i + 1 == received_.size();
    NavPath p;
    p.status = received_[i].status, p.cells = received_[i].cells, p.waypoints = received_[i].waypoints;
    p.start = received_[i].start, p.goal = received_[i].goal;
    ExpectLegal(late ? after : before, p);
  }
  // Start and goal are both in row 3, so the middle of the path lies near the gap it uses: low for
  // the bottom one, high for the top one.
  EXPECT_TRUE(received_.back().cells[received_.back().cells.size() / 2].y < 4) << "goes by the bottom gap";
}

INSTANTIATE_TEST_SUITE_P(WorkerAndInline, NavSystemTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Worker" : "Inline"; });

// The budget is a count of sampler calls: boxes first, then the scan, never more a frame.
TEST(GridScanner, KeepsToItsBudget) {
  World world({
      "..........",
      "....##....",
      "....##....",
      "..........",
      "..........",
  });
  engine::GridGraph grid(world.Config());
  engine::GridScanner scanner(grid);
  scanner.SetSampler(world.Sampler());
  scanner.StartFullScan();
  // Queued after the scan was started, yet served first: step one spends 6 calls on the box and 1
  // on the scan, and seven more steps of 7 do the other 49.
  const uint64_t box = scanner.QueueBox({3.5f, 2.5f}, {5.5f, 3.5f});  // 3 x 2 cells
  std::vector<int> perStep;
  while (scanner.isScanning()) {
    const int before = world.samples;
    scanner.Step(7);
    perStep.push_back(world.samples - before);
    ASSERT_LT(perStep.size(), 20u);
  }
  EXPECT_EQ(scanner.StageOf(box), GraphUpdateStage::Applied);
  // 6 box cells and 50 scan cells: 56 calls in 8 steps of 7.
  EXPECT_EQ(perStep, std::vector<int>(8, 7));
  // The drawing blocks 4 of the 50 cells. Sampling the box's cells a second time in the scan must
  // not change the count.
  EXPECT_EQ(grid.WalkableCount(), 46);
  EXPECT_FALSE(grid.IsWalkable({4, 2}));
  EXPECT_EQ(scanner.samplerCalls(), 56u);
}

TEST(NavSystemDebug, ShapesShowCellsBoxesAndPaths) {
  World world({
      "....",
      ".##.",
      "....",
  });
  engine::NavSystemConfig config;
  config.grid = world.Config();
  config.useWorker = false;
  // Rescan does not depend on this budget, as the walkable shapes counted below show; only the
  // queued box is held back.
  config.samplesPerFrame = 0;  // keep the box pending
  NavSystem nav(config);
  nav.SetSampler(world.Sampler());
  nav.Rescan();
  nav.UpdateBox({0.1f, 0.1f}, {1.9f, 0.9f});
  // A request without a callback is still searched, and its path is still drawn.
  nav.RequestPath({0.5f, 0.5f}, {3.5f, 2.5f}, engine::ObjectId{}, nullptr);
  nav.Tick();
  engine::DebugShapes shapes;
  nav.CollectDebugShapes(shapes);
  int walkable = 0, pending = 0;
  // Trigger shapes are the pending boxes; the others are runs of walkable cells merged along a
  // row, 1 + 2 + 1 from bottom to top.
  for (const auto& p : shapes.polygons) (p.kind == engine::DebugShapes::Kind::Trigger ? pending : walkable)++;
  EXPECT_EQ(walkable, 4) << "two full rows and the two ends of the middle one";
  EXPECT_EQ(pending, 1);
  EXPECT_FALSE(shapes.lines.empty());
  EXPECT_EQ(shapes.lines.back().b, glm::vec2(3.5f, 2.5f));
}

}  // namespace
}  // namespace nav_test
