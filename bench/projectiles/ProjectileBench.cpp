// The projectile weapons' own work, in a real physics world without planets: a mine's blast
// and pulse over a crowd of 60 ship stand-ins (query, copy, damage dispatch, push), and a pod
// volley of 8 missiles taken from their pool, fired and given back. Run with
// --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/Poolable.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/Homing_Missile.h"
#include "game/weapons/Mine.h"
#include "game/weapons/MissileCluster.h"

namespace {

using namespace Quillon::Weapons;

// Takes the place of a ship at the receiving end of a blast: it only adds up force and counts
// pulses, so the timing covers delivering the damage and not a ship's reaction to it. The totals
// run on through all iterations.
struct StandIn : Quillon::Damage::ShipHull {
  float damage = 0.0f;
  int pulses = 0;
  void ImpactShip(glm::vec2, float force) override { damage += force; }
  void EMPDisableShip() override { ++pulses; }
};

// Must stay where it was built, since the missile template captures `this` and the missiles point
// at `missileData` inside it.
struct Field {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  WeaponData mineData, missileData, podData;
  engine::Template missile;
  Field() {
    engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    engine::SceneObject::Create("Collisions")->AddComponent<CollisionController>();
    for (int i = 0; i < 60; ++i) {
      // A spiral, so distances from the origin grow evenly: ship 26 sits at 2.0 + 0.45 * 26 =
      // 13.7, inside the mine's radius of 14, ship 27 at 14.15 is the first centre beyond it, and
      // ship 59 ends at 28.55.
      const float a = 0.37f * static_cast<float>(i), r = 2.0f + 0.45f * static_cast<float>(i);
      auto* o = engine::SceneObject::Create("Ship");
      o->SetLayer(Layers::Ship);
      o->SetTag("Ship");
      o->transform().SetPosition({std::cos(a) * r, std::sin(a) * r, 0.0f});
      o->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
      o->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0f);
      o->AddComponent<StandIn>();
    }
    mineData.Radius = 14.0f;
    mineData.Intensity = 40.0f;
    missileData.Speed = 70.0f;
    missile = {"PodMissile", [this](engine::SceneObject& r) {
                 r.SetLayer(Layers::Weapon);
                 // Matches the eight missiles of one volley.
                 r.AddComponent<Poolable>()->initialPoolCapacity = 8;
                 r.AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
                 r.AddComponent<engine::CircleCollider2D>()->SetRadius(0.55f);
                 r.AddComponent<Homing_Missile>()->data = &missileData;
               }};
    engine->Step(0.02f);
  }
};

void BM_MineBlastOverSixtyShips(benchmark::State& state) {
  Field f;
  auto* o = engine::SceneObject::Create("Mine");
  o->SetLayer(Layers::Weapon);
  auto* mine = o->AddComponent<Mine>();
  mine->data = &f.mineData;
  f.engine->Step(0.02f);
  for (auto _ : state) {
    // No engine step runs inside the loop, so frame work stays out of the timing and the ships are
    // not simulated between blasts.
    mine->Explode();
    mine->EMP();
  }
}
BENCHMARK(BM_MineBlastOverSixtyShips)->Unit(benchmark::kMicrosecond);

void BM_PodVolleyFromThePool(benchmark::State& state) {
  Field f;
  auto* o = engine::SceneObject::Create("MissileCluster");
  o->SetLayer(Layers::Weapon);
  auto* pod = o->AddComponent<MissileCluster>();
  pod->data = &f.podData;
  pod->missile = &f.missile;
  pod->missilesToSpawn = 8;
  // Far from the ships, whose outermost centre is 28.55 from the origin.
  pod->transform().SetPosition({300.0f, 0.0f, 0.0f});
  f.engine->Step(0.02f);
  std::vector<Homing_Missile*> out;
  out.reserve(16);
  for (auto _ : state) {
    // Reset so that each volley starts from the same count instead of carrying on from the last
    // one.
    pod->missilesFired = 0;
    for (int i = 0; i < 8; ++i) pod->SpawnMissile(nullptr);
    out.clear();
    f.engine->FindObjectsOfType(out);
    // Giving the missiles back is timed too, and leaves them for the next iteration's volley.
    for (Homing_Missile* m : out) m->Destroy();
  }
}
BENCHMARK(BM_PodVolleyFromThePool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
