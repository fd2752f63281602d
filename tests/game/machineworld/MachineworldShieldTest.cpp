// The machine world's shield in a running engine with physics: hit points, the fall and the
// return, the switch-on blast through the collision dispatch and the cut along its rim.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Texture.h"
#include "game/content/Planets.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/machineworld/MachineworldContent.h"
#include "game/machineworld/MachineworldShield.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {

struct Hits {
  std::vector<std::string> calls;
};

struct StandInHull : Quillon::Damage::ShipHull {
  Hits* hits = nullptr;
  void ImpactShip(glm::vec2, float force) override {
    hits->calls.push_back(name() + ":" + std::to_string(static_cast<long>(force)));
  }
};
struct StandInObstacle : Quillon::Damage::Obstacle {
  Hits* hits = nullptr;
  void DamageObject(float amount) override { hits->calls.push_back(name() + ":" + std::to_string(static_cast<long>(amount))); }
};

class ShieldScene : public ::testing::Test {
 protected:
  ShieldScene() : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(5);
    engine::SceneObject::Create("Dispatch")->AddComponent<CollisionController>();
  }
  ~ShieldScene() override { engine_.reset(); }

  MachineworldShield* Shield() {
    engine::SceneObject* o = engine::Instantiate(RegisterMachineworldContent().shield);
    return o->GetComponent<MachineworldShield>();
  }
  void Run(float seconds, float dt = 0.05f) {
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) engine_->Step(dt);
  }
  template <class T>
  T* StandIn(const std::string& name, int layer, glm::vec2 at, float radius) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    T* t = o->AddComponent<T>();
    t->hits = &hits_;
    return t;
  }
  VoxelSpawner* Block(glm::vec2 at, int w, int h) {
    VoxelImage map;
    map.Resize(w + 4, h + 4);
    for (int x = 2; x < w + 2; ++x)
      for (int y = 2; y < h + 2; ++y) map.SetPixel(x, y, glm::vec4(0.9f, 0.0f, 0.0f, 1.0f));
    engine::SceneObject* o = engine::SceneObject::Create("Block");
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->SetActive(false);
    auto* s = o->AddComponent<VoxelSpawner>();
    s->objectName = "Block";
    s->planetMap = map;
    s->voxelObjectPrefab = Planets::VoxelChunkTemplate();
    s->objectMaterial = Planets::PlanetMaterial();
    s->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
    s->planetColour = engine::Texture2D::Solid({0.5f, 0.5f, 0.5f, 1.0f});
    o->SetActive(true);
    return s;
  }
  // Read off the grid the body's chunks share, in the frame of the chunk that held the points.
  static float DensityAt(VoxelSpawner* s, const engine::Transform& chunk, glm::vec2 world) {
    const glm::vec3 local = chunk.InverseTransformPoint(glm::vec3(world, 0.0f)) + s->grid.offset3;
    return s->grid.GetDensity(static_cast<int>(std::lround(local.x)), static_cast<int>(std::lround(local.y)));
  }

  std::unique_ptr<engine::Engine> engine_;
  Hits hits_;
};

TEST_F(ShieldScene, FiveHundredPointsFallOnTheThirdHitAndReturnFullTenSecondsLater) {
  MachineworldShield* shield = Shield();
  engine_->Step(0.05f);
  ASSERT_FLOAT_EQ(shield->maxHPShield, 500.0f);
  shield->AddImpact({0.0f, 80.0f}, 200.0f);
  shield->AddImpact({0.0f, -80.0f}, 200.0f);
  EXPECT_TRUE(shield->isUp());
  shield->AddImpact({80.0f, 0.0f}, 100.0f);
  EXPECT_FALSE(shield->isUp());
  // Hits on a downed shield lower it further but do not delay the switch-on.
  Run(2.0f);
  shield->AddImpact({80.0f, 0.0f}, 5000.0f);
  EXPECT_TRUE(shield->shieldCollider->isTrigger()) << "a downed shield lets bodies through";
  EXPECT_FLOAT_EQ(shield->activation, 1.0f);
  Run(7.9f);
  EXPECT_FALSE(shield->isUp()) << "still down at 9.9 s";
  Run(0.2f);
  EXPECT_TRUE(shield->isUp());
  EXPECT_FLOAT_EQ(shield->shieldHP, 500.0f) << "back with exactly its maximum";
  EXPECT_EQ(shield->switchOns, 1);
  EXPECT_FALSE(shield->shieldCollider->isTrigger());
  EXPECT_FLOAT_EQ(shield->waitToReset, MachineworldShield::kResetSeconds);
  // The timer restarts from 10 after each switch-on.
  shield->AddImpact({0.0f, 80.0f}, 500.0f);
  Run(9.9f);
  EXPECT_FALSE(shield->isUp());
  Run(0.2f);
  EXPECT_TRUE(shield->isUp());
  EXPECT_EQ(shield->switchOns, 2);
}

TEST_F(ShieldScene, SwitchOnWrecksWhatTouchesTheRimThroughTheDispatchAndSparesTheWorldInside) {
  MachineworldShield* shield = Shield();
  engine_->Step(0.05f);
  shield->AddImpact({0.0f, 80.0f}, 600.0f);
  Run(1.0f);
  // While the shield is down a ship drifts onto its rim; the generator sits at the centre.
  StandIn<StandInHull>("Ship", Layers::Ship, {0.0f, 81.0f}, 2.0f);
  StandIn<StandInObstacle>("Generator", Layers::Obstacle, {0.0f, 0.0f}, 4.5f);
  StandIn<StandInHull>("FarShip", Layers::Ship, {0.0f, 120.0f}, 2.0f);
  Run(9.1f);
  ASSERT_TRUE(shield->isUp());
  EXPECT_EQ(hits_.calls, std::vector<std::string>{"Ship:100000"});
}

TEST_F(ShieldScene, SwitchOnCutsTheBandFrom74To86UnitsOutOfAPlanetUnderTheRim) {
  MachineworldShield* shield = Shield();
  engine_->Step(0.05f);
  shield->AddImpact({80.0f, 0.0f}, 500.0f);
  Run(0.5f);
  // While the shield is down a bar of rock drifts in across the rim: x from 60 to 100.
  VoxelSpawner* bar = Block({80.0f, 0.0f}, 40, 6);
  engine_->Step(0.05f);
  ASSERT_FALSE(bar->chunks().empty());
  engine::Transform* chunk = &bar->chunks().front()->transform();
  ASSERT_GT(DensityAt(bar, *chunk, {80.0f, 0.0f}), 0.5f);
  while (shield->switchOns == 0 && engine::Time::time() < 20.0f) engine_->Step(0.05f);
  ASSERT_EQ(shield->switchOns, 1);
  // The cut is deepest on the circle and fades to nothing 6 units either side of it.
  struct Probe {
    float x;
    bool cut;
  } probes[] = {{66.0f, false}, {73.0f, false}, {78.0f, true}, {80.0f, true}, {82.0f, true}, {87.0f, false}, {94.0f, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.x);
    const float d = DensityAt(bar, *chunk, {p.x, 0.0f});
    if (p.cut) {
      EXPECT_LE(d, 0.5f);
    } else {
      EXPECT_GT(d, 1.0f);
    }
  }
  EXPECT_LT(DensityAt(bar, *chunk, {76.0f, 0.0f}), DensityAt(bar, *chunk, {73.0f, 0.0f}));
  EXPECT_LT(DensityAt(bar, *chunk, {84.0f, 0.0f}), DensityAt(bar, *chunk, {87.0f, 0.0f}));
}

TEST_F(ShieldScene, AHitLightsOnlyVerticesWithinItsStrengthAndAWeakerHitNeverDims) {
  MachineworldShield* shield = Shield();
  Run(1.0f);  // game time 1 s: the stored glow carries it
  // The vertex on the x axis at 80.5 units, hit from 15 units inside it with strength 30.
  size_t at = shield->vertices.size();
  for (size_t i = 0; i < shield->vertices.size(); ++i)
    if (std::fabs(shield->vertices[i].x - 80.5f) < 1e-3f && std::fabs(shield->vertices[i].y) < 1e-3f) at = i;
  ASSERT_LT(at, shield->vertices.size());
  const glm::vec2 hit(65.5f, 0.0f);
  const float now = engine::Time::time();
  shield->AddImpact(hit, 30.0f);
  EXPECT_NEAR(shield->vertColours[at].r, now / 3.0f + shield->impactCurve.Evaluate(0.5f), 1e-5f);
  for (size_t i = 0; i < shield->vertices.size(); ++i) {
    const float a = glm::length(glm::vec2(shield->vertices[i]) - hit);
    if (a >= 30.0f) {
      ASSERT_EQ(shield->vertColours[i].r, 0.0f) << "vertex " << i << " at " << a;
    }
  }
  const float stored = shield->vertColours[at].r;
  shield->AddImpact(glm::vec2(80.5f, 0.0f) - glm::vec2(15.0f, 0.0f), 16.0f);  // weaker, same spot
  EXPECT_GE(shield->vertColours[at].r, stored);
  EXPECT_FLOAT_EQ(shield->shieldHP, 500.0f - 46.0f);
}

TEST_F(ShieldScene, ColourBeforeTheFirstFrameIsTakenAtTheZeroSafeRatio) {
  // Made and hit in one frame: the maximum is not known yet, so the ratio reads 0, never NaN.
  MachineworldShield* shield = Shield();
  ASSERT_FLOAT_EQ(shield->maxHPShield, 0.0f);
  shield->AddImpact({0.0f, 80.0f}, 10.0f);
  for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(shield->colour[c]));
  EXPECT_EQ(shield->colour, shield->shieldColour.Evaluate(0.0f));
  engine_->Step(0.05f);
  shield->AddImpact({0.0f, 80.0f}, 0.0f);
  EXPECT_EQ(shield->colour, shield->shieldColour.Evaluate(490.0f / 490.0f)) << "the first frame takes HP as it stands";
  shield->AddImpact({0.0f, 80.0f}, 245.0f);
  EXPECT_EQ(shield->colour, shield->shieldColour.Evaluate(0.5f));
}

}  // namespace
