// The machine world's generator: it answers hits with at most one beam per quarter second and
// none once it is dead, gives each beam its firing state, and drifts back to the centre.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "game/machineworld/MachineworldContent.h"
#include "game/machineworld/MachineworldGenerator.h"
#include "game/weapons/Weapon.h"

namespace {

using Quillon::Weapons::RaycastHit;
using Quillon::Weapons::Weapon;

// Stands in for the real beam and counts the calls to Fire, so a test can tell a beam that was
// only created from one that was also set off.
struct StandInBeam : Weapon {
  int fired = 0;
  void OnInitialiseWeapon(const RaycastHit&) override {}
  void OnUseWeapon() override {}
  void Fire() override { ++fired; }
};

class GeneratorScene : public ::testing::Test {
 protected:
  GeneratorScene() : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    generatorBeamSpawner = [this](std::string_view name) -> Weapon* {
      names_.emplace_back(name);
      auto* beam = engine::SceneObject::Create("Beam")->AddComponent<StandInBeam>();
      beams_.push_back(beam);
      return beam;
    };
  }
  ~GeneratorScene() override {
    // The hook is cleared before the engine goes, because the lambda captures this fixture and
    // must not be called during or after its teardown.
    generatorBeamSpawner = nullptr;
    engine_.reset();
  }
  MachineworldGenerator* Generator(glm::vec2 at = {0.0f, 0.0f}) {
    engine::SceneObject* o = engine::Instantiate(RegisterMachineworldContent().generator, glm::vec3(at, 0.0f));
    return o->GetComponent<MachineworldGenerator>();
  }

  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> names_;
  // References rather than raw pointers, since the engine may destroy a beam while the test still
  // holds it.
  std::vector<engine::Ref<StandInBeam>> beams_;
};

// 120 frames at 1/60 s are two seconds, and 0.25 s is 15 frames. The first hit fires at once and
// then one hit in 15 does, which gives 120 / 15 = 8 beams.
TEST_F(GeneratorScene, HitsEveryFrameFireOneBeamPerQuarterSecond) {
  MachineworldGenerator* g = Generator();
  g->health = 1.0e6f;
  engine_->Step(1.0f / 60.0f);
  // A beam resting on it deals damage every frame for two seconds.
  std::vector<float> times;
  for (int frame = 0; frame < 120; ++frame) {
    const size_t before = names_.size();
    g->DamageObject(0.5f);
    // The time is taken before the step, so it is the moment of the hit that fired.
    if (names_.size() != before) times.push_back(engine::Time::time());
    engine_->Step(1.0f / 60.0f);
  }
  EXPECT_EQ(names_.size(), 8u) << "two seconds of hits, one beam each 0.25 s";
  // The small allowance absorbs rounding, because the clock is a sum of many float steps.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], MachineworldGenerator::kBeamInterval - 1e-4f);
  for (const std::string& n : names_) EXPECT_EQ(n, "Machineworld_Beam");
  ASSERT_FALSE(beams_.empty());
  StandInBeam* beam = beams_.front().get();
  ASSERT_TRUE(beam);
  EXPECT_EQ(beam->fired, 1);
  EXPECT_TRUE(beam->randomDir);
  EXPECT_EQ(beam->weaponFaction, -1);
  EXPECT_EQ(beam->firedBy.get(), &g->sceneObject());
  EXPECT_EQ(beam->transform().parent(), &g->transform());
}

TEST_F(GeneratorScene, TheKillingHitStillFiresAndNothingAfterDeathDoes) {
  MachineworldGenerator* g = Generator();
  engine_->Step(1.0f / 60.0f);
  g->DamageObject(40.0f);
  ASSERT_EQ(names_.size(), 1u);
  // Half a second passes, twice the beam interval, so the timer cannot be what holds back the beam
  // of the killing hit. The hits add up to 40 + 70 = 110, more than the starting health of 100.
  for (int i = 0; i < 30; ++i) engine_->Step(1.0f / 60.0f);
  g->DamageObject(70.0f);  // kills
  EXPECT_EQ(names_.size(), 2u);
  EXPECT_FALSE(g->alive);
  // Later hits in the same frame, half a second on, fire nothing: the wreck is gone at the
  // end of the frame and hits until then are hits on a dead machine.
  const engine::Ref<MachineworldGenerator> wreck(g);
  for (int i = 0; i < 5; ++i) g->DamageObject(10.0f);
  for (int i = 0; i < 30; ++i) engine_->Step(1.0f / 60.0f);
  EXPECT_EQ(names_.size(), 2u);
  EXPECT_FALSE(wreck) << "destroyed at the end of its frame";
  std::vector<MachineworldGenerator*> left;
  engine_->FindObjectsOfType(left);
  EXPECT_TRUE(left.empty()) << "destroyed once";
}

TEST_F(GeneratorScene, WithoutARegisteredBeamAHitStillCountsAndSpawnsNothing) {
  generatorBeamSpawner = nullptr;
  MachineworldGenerator* g = Generator();
  engine_->Step(1.0f / 60.0f);
  g->DamageObject(10.0f);
  EXPECT_FLOAT_EQ(g->health, 90.0f);
  // The count goes up even though no beam was made, so it records attempts rather than live beams.
  EXPECT_EQ(g->beamsFired, 1);
}

TEST(GeneratorDrift, TargetIsMinusPositionWithinTwoUnitsAndLimitedBeyond) {
  const float dt = 0.02f;
  const glm::vec2 near = MachineworldGenerator::DriftTarget({1.0f, 0.0f}, dt);
  EXPECT_NEAR(near.x, -1.0f * dt * 100.0f, 1e-5f);
  EXPECT_NEAR(near.y, 0.0f, 1e-6f);
  const glm::vec2 far = MachineworldGenerator::DriftTarget({6.0f, 8.0f}, dt);
  EXPECT_NEAR(glm::length(far), 2.0f * dt * 100.0f, 1e-4f);
  EXPECT_NEAR(far.x / far.y, 0.75f, 1e-5f);
  EXPECT_EQ(MachineworldGenerator::DriftTarget({0.0f, 0.0f}, dt), glm::vec2(0.0f));
}

TEST_F(GeneratorScene, DriftsBackToTheCentre) {
  MachineworldGenerator* g = Generator({30.0f, -20.0f});
  // 2400 steps are 40 seconds, starting about 36 units from the centre.
  for (int i = 0; i < 60 * 40; ++i) engine_->Step(1.0f / 60.0f);
  EXPECT_LT(glm::length(glm::vec2(g->transform().position())), 3.0f);
}

}  // namespace
