// The shatter frame: planets of about 2,500 circles each split into pieces, the pieces' bodies
// made first and each parent's shapes removed after them (the order the game shatters in),
// then the step that pairs the pieces. With the queue paired before the removal and without,
// in one run; the parents removed before the pieces are made is the yardstick.
// Then the step after a shatter alone, with pieces outlined by thin quads the way planet chunks
// collide: the pieces of a planet touch along their cracks, so every one of their contacts
// begins in that step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <box2d/b2_world.h>

#include "engine/core/Core.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::CustomCollider2D;

constexpr int kRadius = 28;  // a disc of about 2,460 cells
constexpr int kPieces = 12;

// Circles of a disc centred on the origin, apart so that pieces do not push each other;
// piece k of n keeps the cells of its angular sector.
std::vector<CustomCollider2D::Circle> Disc(int piece, int pieces) {
  std::vector<CustomCollider2D::Circle> out;
  for (int y = -kRadius; y <= kRadius; ++y)
    for (int x = -kRadius; x <= kRadius; ++x) {
      if (x * x + y * y > kRadius * kRadius) continue;
      const float a = std::atan2(static_cast<float>(y), static_cast<float>(x)) + 3.14159265f;
      const int sector = std::min(pieces - 1, static_cast<int>(a / (6.2831853f / static_cast<float>(pieces))));
      if (pieces > 1 && sector != piece) continue;
      out.push_back({{static_cast<float>(x), static_cast<float>(y)}, 0.45f});
    }
  return out;
}

engine::SceneObject* MakeBody(const char* name, glm::vec2 at, const std::vector<CustomCollider2D::Circle>& circles) {
  auto* o = engine::SceneObject::Create(name);
  o->transform().SetPosition({at.x, at.y, 0});
  o->AddComponent<engine::Rigidbody2D>()->SetMass(1000.0f);
  o->AddComponent<CustomCollider2D>()->SetCircles(circles);
  return o;
}

void BM_Shatter(benchmark::State& state) {
  const int planets = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));  // 0 pieces first, unpaired; 1 pieces first; 2 parents first
  engine::Engine engine;
  auto& world = engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  world.batchBodyEnabling = mode != 0;
  const auto whole = Disc(0, 1);
  std::vector<std::vector<CustomCollider2D::Circle>> pieces;
  for (int k = 0; k < kPieces; ++k) pieces.push_back(Disc(k, kPieces));
  std::vector<engine::SceneObject*> parents, made;
  size_t circles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (engine::SceneObject* o : made) engine::DestroyImmediate(o);
    made.clear();
    parents.clear();
    for (int p = 0; p < planets; ++p) parents.push_back(MakeBody("planet", {p * 80.0f, 0.0f}, whole));
    world.PhysicsStep(0.02f);
    state.ResumeTiming();
    if (mode == 2)
      for (engine::SceneObject* o : parents) engine::DestroyImmediate(o);
    for (int p = 0; p < planets; ++p)
      for (const auto& piece : pieces) made.push_back(MakeBody("piece", {p * 80.0f, 0.0f}, piece));
    if (mode != 2)
      for (engine::SceneObject* o : parents) engine::DestroyImmediate(o);
    world.PhysicsStep(0.02f);
    circles = world.colliderCount();
  }
  state.counters["planets"] = planets;
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["contacts"] = static_cast<double>(world.box2d().GetContactCount());
  state.counters["circles"] = static_cast<double>(whole.size()) * planets;
  benchmark::DoNotOptimize(circles);
  static const char* names[] = {"pieces first, proxies made at once", "pieces first, proxies batched",
                                "parents removed first (yardstick)"};
  state.SetLabel(names[mode]);
}
BENCHMARK(BM_Shatter)
    ->ArgsProduct({{1, 7}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The outline of a square piece of side kSide: a thin quad per segment, inside the square, 3
// segments a side. Pieces side by side touch along their shared side, as a planet's pieces
// touch along its cracks.
constexpr float kSide = 9.0f;
std::vector<CustomCollider2D::Polygon> Square(glm::vec2 corner) {
  constexpr float kThickness = 0.3f;
  const glm::vec2 ring[4] = {corner, corner + glm::vec2(kSide, 0), corner + glm::vec2(kSide), corner + glm::vec2(0, kSide)};
  std::vector<CustomCollider2D::Polygon> out;
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 a = ring[side], b = ring[(side + 1) % 4];
    const glm::vec2 d = (b - a) / 3.0f;
    const glm::vec2 inward = glm::vec2(-d.y, d.x) / glm::length(d) * kThickness;  // left of a counter-clockwise ring
    for (int i = 0; i < 3; ++i) {
      const glm::vec2 p = a + d * static_cast<float>(i), q = p + d;
      CustomCollider2D::Polygon quad;
      quad.points = {p, q, q + inward, p + inward};
      quad.count = 4;
      out.push_back(quad);
    }
  }
  return out;
}

void BM_StepAfterShatter(benchmark::State& state) {
  constexpr int kPlanets = 7;
  constexpr int kPieceLayer = 9;
  engine::Engine engine;
  auto& world = engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  // Rows apart, so that only a row's pieces touch: about as many contacts a shape as the game's.
  constexpr int kColumns = 6, kRows = 5;
  constexpr float kRowGap = 1.0f;
  std::vector<std::vector<CustomCollider2D::Polygon>> squares;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      squares.push_back(Square(glm::vec2((static_cast<float>(x) - kColumns * 0.5f) * kSide,
                                         (static_cast<float>(y) - kRows * 0.5f) * (kSide + kRowGap))));
  std::vector<engine::SceneObject*> made;
  double makingMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (engine::SceneObject* o : made) engine::DestroyImmediate(o);
    made.clear();
    world.PhysicsStep(0.02f);
    const auto t0 = std::chrono::steady_clock::now();
    for (int p = 0; p < kPlanets; ++p)
      for (const auto& square : squares) {
        auto* o = engine::SceneObject::Create("piece");
        o->transform().SetPosition({p * 80.0f, 0.0f, 0});
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<CustomCollider2D>()->SetPolygons(square);
        // Thrown outwards, from the planet's centre.
        const glm::vec2 away = square.front().points[0] + glm::vec2(kSide * 0.5f);
        rb->SetVelocity(away * 0.1f);
        made.push_back(o);
      }
    // A query in the shatter frame gives the pieces their proxies; then they take the layer of
    // pieces, as the game's do.
    benchmark::DoNotOptimize(world.box2d().GetProxyCount());
    for (engine::SceneObject* o : made) o->SetLayer(kPieceLayer);
    makingMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.ResumeTiming();
    world.PhysicsStep(0.02f);
  }
  // The shatter frame's share: the pieces' bodies, shapes and proxies.
  state.counters["making_ms"] = makingMs / static_cast<double>(state.iterations());
  state.counters["pieces"] = static_cast<double>(made.size());
  state.counters["shapes"] = static_cast<double>(world.box2d().GetProxyCount());
  state.counters["contacts"] = static_cast<double>(world.box2d().GetContactCount());
  state.counters["touching"] = static_cast<double>(world.touchingPairCount());
}
BENCHMARK(BM_StepAfterShatter)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
