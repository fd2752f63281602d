// The piloted fighter and the planet killer in a headless engine with physics: the cannon's
// rate and muzzles, the laser's charge and lock, the shield while it fires, the hull's last
// point, gates, the laser's own-hull cast; the planet killer's ninth hit, its one shatter, its
// damage gate, its single death and its bars.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../voxel/VoxelTestBody.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Texture.h"
#include "game/ai/ControllableShip.h"
#include "game/ai/HeavyWeaponContent.h"
#include "game/ai/PlanetKiller.h"
#include "game/ai/Shield.h"
#include "game/audio/AudioController.h"
#include "game/content/Planets.h"
#include "game/foundation/Layers.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/WeaponContent.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::Weapons;
using Quillon::AI::HeavyWeaponContent;

// Each test gets its own engine, held by pointer so that TearDown can destroy it at a chosen
// moment. The stick, the joystick flags and the sound event are statics that outlive it, so they
// are reset by hand.
struct HeavyFixture : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  WeaponController* controller = nullptr;
  HeavyWeaponContent* content = nullptr;
  std::vector<std::string> sounds;

  // The physics system, the pools and the collision dispatch go in before the weapons and ships
  // that use them. The seed is fixed to keep runs alike, and the last step gives the new objects
  // one frame.
  void SetUp() override {
    engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(5);
    engine::Input::Reset();
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    engine::SceneObject::Create("Dispatch")->AddComponent<CollisionController>();
    controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    const std::string root = std::string(VC_SOURCE_DIR) + "/assets";
    content = &Quillon::AI::RegisterHeavyWeaponContent(RegisterWeaponContent(root), root);
    Controllable_Ship::stick = [] { return glm::vec2(0.0f); };
    Quillon::Audio::AudioController::onSoundRequestedE.Add(this, &HeavyFixture::Heard);
    engine->Step(0.02f);
  }
  void Heard(std::string_view clip, glm::vec3, float) { sounds.emplace_back(clip); }
  // The sound handler goes first, by the same owner it was added with, so sounds raised while the
  // engine is torn down don't reach this fixture. The engine goes last, after the statics.
  void TearDown() override {
    Quillon::Audio::AudioController::onSoundRequestedE.RemoveOwner(this);
    Controllable_Ship::stick = nullptr;
    WeaponController::_joystickIsDown = false;
    WeaponController::_secondaryJoystickIsDown = false;
    engine.reset();
  }
  void Run(float seconds) {
    // Rounded, not cut off: 0.5 / 0.02 can come out just under 25 in floats, and truncation would
    // then lose a step. Run(0.26f) gives 13 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine->Step(0.02f);
  }
  // Selects the weapon and then uses it at a point, so the controller holds the ship as its
  // current weapon. Returns null when nothing was placed.
  Controllable_Ship* PlaceShip(glm::vec2 at) {
    WeaponController::SelectWeapon(&content->controllableShip);
    RaycastHit hit;
    hit.point = glm::vec3(at, 0.0f);
    WeaponController::UseWeapon(hit);
    engine->Step(0.02f);
    return controller->_instantiatedWeapon ? controller->_instantiatedWeapon->GetComponent<Controllable_Ship>()
                                           : nullptr;
  }
  int Count(std::string_view clip) const {
    int n = 0;
    for (const std::string& s : sounds) n += s == clip;
    return n;
  }
};

// --- the fighter -----------------------------------------------------------------------------

TEST_F(HeavyFixture, HeldFireShootsOncePerTenthOfASecondCyclingTheMuzzles) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  ASSERT_EQ(ship->shootPoints.size(), 2u);
  ship->fireWeapon = true;
  std::vector<int> muzzleAtShot;
  int lastShots = ship->shotsFired;
  for (int i = 0; i < 50; ++i) {
    // Read before the step, because firing moves shootPoint on to the next muzzle; read afterwards
    // it would name the muzzle of the coming shot.
    const int muzzle = ship->shootPoint;
    engine->Step(0.02f);
    if (ship->shotsFired != lastShots) muzzleAtShot.push_back(muzzle);
    lastShots = ship->shotsFired;
  }
  // One second of holding: a shot at the first step, then one every 0.1 s.
  EXPECT_GE(ship->shotsFired, 9);
  // Fifty steps of 0.02 s with a shot every fifth step gives 10; one more or fewer is allowed for
  // float drift in the timer.
  EXPECT_LE(ship->shotsFired, 11);
  for (size_t i = 0; i < muzzleAtShot.size(); ++i) EXPECT_EQ(muzzleAtShot[i], static_cast<int>(i % 2)) << i;
}

TEST_F(HeavyFixture, LaserDrainsInASecondLocksForItsRechargeAndFiresAgainAtOnceFromHalf) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  Controllable_Ship_Beam* beam = ship->beam.get();
  ASSERT_NE(beam, nullptr);
  // The charge is a static, shared rather than kept per ship, and the times below count from a
  // full 1.0.
  ASSERT_FLOAT_EQ(Controllable_Ship_Beam::chargeAmount, 1.0f);

  ship->fireSecondaryWeapon = true;
  Run(0.9f);
  EXPECT_TRUE(beam->fire) << "still firing before the second is out";
  Run(0.2f);
  EXPECT_FALSE(beam->fire) << "drained after one second";
  EXPECT_TRUE(beam->disabled);
  // Held or pressed again, a drained laser stays off until it is full: four seconds.
  Run(3.8f);
  // Empty at about 1.0 s and refilled at a quarter a second, it is full at about 5.0 s. Here 1.1 +
  // 3.8 = 4.9 s have passed with the trigger held, so the lock must still be on.
  EXPECT_FALSE(beam->fire);
  EXPECT_TRUE(beam->disabled);
  // Released before the charge is full; a held trigger would fire again once the lock ended and
  // spend the charge checked below.
  ship->fireSecondaryWeapon = false;
  Run(0.4f);
  EXPECT_FALSE(beam->disabled);
  EXPECT_FLOAT_EQ(Controllable_Ship_Beam::chargeAmount, 1.0f);

  // Half a second of fire, released: the next press fires at once.
  ship->fireSecondaryWeapon = true;
  Run(0.5f);
  ship->fireSecondaryWeapon = false;
  engine->Step(0.02f);
  EXPECT_FALSE(beam->fire);
  // Half a second at one charge a second leaves 0.5. The tolerance covers a step of firing more or
  // less (0.02) and the bit regained in the released step (0.005).
  EXPECT_NEAR(Controllable_Ship_Beam::chargeAmount, 0.5f, 0.03f);
  ship->fireSecondaryWeapon = true;
  engine->Step(0.02f);
  EXPECT_TRUE(beam->fire);
}

TEST_F(HeavyFixture, ShieldIsOffWhileTheLaserFiresAndBackOnRelease) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  Shield* shield = ship->shield.get();
  ASSERT_NE(shield, nullptr);
  EXPECT_TRUE(shield->shieldActive);
  ship->fireSecondaryWeapon = true;
  Run(0.1f);
  EXPECT_FALSE(shield->shieldActive);
  ship->fireSecondaryWeapon = false;
  Run(0.04f);
  EXPECT_TRUE(shield->shieldActive);
}

TEST_F(HeavyFixture, AHullAtZeroHoldsUntilTheNextHitAndTheShipEndsOnce) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  ship->shield->shieldHP = 0.0f;
  ship->currentHull = 10.0f;
  auto* hull = ship->GetComponent<Quillon::Damage::ShipHull>();
  ASSERT_NE(hull, nullptr) << "hits reach the ship through the dispatch's hull receiver";
  // Exactly the hull's 10 points, with the shield already empty: zero still counts as alive, and
  // further damage, here 0.01, ends the ship.
  hull->ImpactShip({40.0f, 2.0f}, 10.0f);
  EXPECT_FALSE(ship->destroyed);
  EXPECT_FLOAT_EQ(ship->currentHull, 0.0f);
  hull->ImpactShip({40.0f, 2.0f}, 0.01f);
  EXPECT_TRUE(ship->destroyed);
  // No step runs between the two hits, so the ship object is still there to receive this one and
  // the destroyed state has to stop a second explosion.
  hull->ImpactShip({40.0f, 2.0f}, 50.0f);
  EXPECT_EQ(Count("explosion_small"), 1) << "a second hit in the same frame blows nothing up";
  engine->Step(0.02f);
  EXPECT_FALSE(controller->_instantiatedWeapon) << "piloting ends with the ship";
}

TEST_F(HeavyFixture, TwoGatesWithinTwoSecondsMoveTheShipOnce) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  auto* traveller = ship->GetComponent<Quillon::Travel::GateTraveller>();
  ASSERT_NE(traveller, nullptr);
  engine::SceneObject* a = engine::SceneObject::Create("GateA");
  a->transform().SetPosition({-60.0f, 10.0f, 0.0f});
  engine::SceneObject* b = engine::SceneObject::Create("GateB");
  b->transform().SetPosition({70.0f, -30.0f, 0.0f});
  traveller->SetNewGateLocation(a);
  EXPECT_NEAR(ship->transform().position().x, -60.0f, 1e-3f);
  Run(1.0f);
  const glm::vec3 before = ship->transform().position();
  traveller->SetNewGateLocation(b);
  EXPECT_EQ(ship->gatesPassed, 1);
  EXPECT_NEAR(ship->transform().position().x, before.x, 1e-3f);
  Run(1.1f);
  // 1.0 + 1.1 = 2.1 s after the first jump, just past the two-second cooldown. The refused try at
  // 1.0 s did not restart it, or this one would be refused too.
  traveller->SetNewGateLocation(b);
  EXPECT_EQ(ship->gatesPassed, 2) << "after the cooldown a gate works again";
  EXPECT_NEAR(ship->transform().position().x, 70.0f, 1e-3f);
}

TEST_F(HeavyFixture, TheLaserPassesItsOwnHullAndShieldAndStrikesWhatIsAhead) {
  Controllable_Ship* ship = PlaceShip({40.0f, 0.0f});
  ASSERT_NE(ship, nullptr);
  // Placed facing the middle: a rock 20 units ahead, between the ship and the origin.
  engine::SceneObject* rock = engine::SceneObject::Create("Rock");
  rock->SetLayer(Layers::Obstacle);
  rock->transform().SetPosition({20.0f, 0.0f, 0.0f});
  rock->AddComponent<engine::CircleCollider2D>()->SetRadius(3.0f);
  engine->Step(0.02f);
  const float hull = ship->currentHull;
  ship->fireSecondaryWeapon = true;
  Run(0.2f);
  Controllable_Ship_Beam* beam = ship->beam.get();
  // Shows that the beam did strike something; without it the unchanged hull would also pass for a
  // laser that never cast.
  EXPECT_GT(beam->hits, 0);
  EXPECT_FLOAT_EQ(ship->currentHull, hull) << "the laser never strikes its own ship";
  ASSERT_NE(beam->lineRenderer.get(), nullptr);
  ASSERT_EQ(beam->lineRenderer->positionCount(), 2);
  // The rock's centre is at x = 20 with a radius of 3, and the ship shoots from x = 40 toward the
  // origin, so the near face is at 23.
  EXPECT_NEAR(beam->lineRenderer->GetPosition(1).x, 23.0f, 0.5f) << "the line ends on the rock's face";
}

// --- the planet killer -------------------------------------------------------------------------

struct KillerPlanet {
  VoxelSpawner* spawner = nullptr;
  // Looked up anew at every call, because chunks can be destroyed while a test runs. Chunks
  // already waiting for destruction are skipped, and null means none is left.
  VoxelObject* chunk() const {
    for (const auto& c : spawner->chunks())
      if (c && !c->sceneObject().pendingDestroy()) return c.get();
    return nullptr;
  }
};

KillerPlanet MakeKillerPlanet(const char* name, glm::vec2 at) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 30, 30);
  engine::SceneObject* body = engine::SceneObject::Create(name);
  // Inactive while the fields are filled in, so the spawner does not start without its map,
  // template and colours; switching it on at the end sets it going.
  body->SetActive(false);
  body->transform().SetPosition(glm::vec3(at, 0.0f));
  auto* spawner = body->AddComponent<VoxelSpawner>();
  spawner->objectName = name;
  spawner->planetMap = ScratchBody::MapFromArt(art);
  spawner->voxelObjectPrefab = Planets::VoxelChunkTemplate();
  spawner->objectMaterial = Planets::PlanetMaterial();
  spawner->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
  spawner->planetColour = engine::Texture2D::Solid({0.4f, 0.3f, 0.2f, 1.0f});
  body->SetActive(true);
  return {spawner};
}

struct KillerFixture : HeavyFixture {
  Planet_Killer* killer = nullptr;
  Planet_Killer_Beam* beam = nullptr;
  void SetUp() override {
    HeavyFixture::SetUp();
    engine::SceneObject* o = engine::Instantiate(content->planetKiller.tmpl, glm::vec3(-80.0f, 0.0f, 0.0f),
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(o, nullptr);
    killer = o->GetComponent<Planet_Killer>();
    ASSERT_NE(killer, nullptr);
    beam = o->GetComponentInChildren<Planet_Killer_Beam>();
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->parentWeapon.get(), killer);
  }
};

TEST_F(KillerFixture, EightDamagingHitsLeaveThePlanetTheNinthShattersItAndNoSecondPlanetShatters) {
  KillerPlanet first = MakeKillerPlanet("First", {0.0f, 0.0f});
  KillerPlanet second = MakeKillerPlanet("Second", {0.0f, 80.0f});
  Run(0.06f);
  ASSERT_NE(first.chunk(), nullptr);
  ASSERT_NE(second.chunk(), nullptr);
  for (int i = 0; i < 8; ++i) {
    beam->BeamHit(first.chunk()->sceneObject(), {-14.0f, 0.0f, 0.0f});
    // 0.26 s is just over the quarter-second damage gate, so each of these hits counts.
    Run(0.26f);
  }
  EXPECT_EQ(beam->_impacts, 8);
  EXPECT_FALSE(first.chunk()->isShattering()) << "eight hits leave the planet";
  beam->BeamHit(first.chunk()->sceneObject(), {-14.0f, 0.0f, 0.0f});
  EXPECT_TRUE(first.chunk()->isShattering()) << "the ninth shatters it";
  // Ten further hits, one more than a planet needs, all clear of the gate: if the beam could start
  // a new count, the second planet would shatter.
  for (int i = 0; i < 10; ++i) {
    Run(0.26f);
    if (VoxelObject* c = second.chunk()) beam->BeamHit(c->sceneObject(), {-14.0f, 80.0f, 0.0f});
  }
  ASSERT_NE(second.chunk(), nullptr);
  EXPECT_FALSE(second.chunk()->isShattering()) << "one beam shatters one planet";
}

TEST_F(KillerFixture, DamageComesAtMostEveryQuarterSecondHoweverManyParticlesHit) {
  KillerPlanet planet = MakeKillerPlanet("Target", {0.0f, 0.0f});
  Run(0.06f);
  ASSERT_NE(planet.chunk(), nullptr);
  // A second of frames with five particle hits in each.
  for (int frame = 0; frame < 50; ++frame) {
    // All five hits fall in one frame, with no time between them, so the gate can let one through
    // at most. Hits at 0, 0.26, 0.52 and 0.78 s make four in the second; five leaves room for
    // rounding.
    for (int k = 0; k < 5; ++k)
      if (VoxelObject* c = planet.chunk()) beam->BeamHit(c->sceneObject(), {-14.0f, 0.0f, 0.0f});
    engine->Step(0.02f);
  }
  EXPECT_GE(beam->damagingHits, 4);
  EXPECT_LE(beam->damagingHits, 5);
}

TEST_F(KillerFixture, HitsAfterItsDeathInTheSameFrameDestroyNothingMore) {
  killer->shield->shieldHP = 0.0f;
  killer->currentHealth = 10.0f;
  auto* hull = killer->GetComponent<Quillon::Damage::ShipHull>();
  ASSERT_NE(hull, nullptr);
  hull->ImpactShip({-80.0f, 2.0f}, 30.0f);
  hull->ImpactShip({-80.0f, 2.0f}, 30.0f);
  hull->ImpactShip({-80.0f, 2.0f}, 30.0f);
  EXPECT_TRUE(killer->destroyed);
  EXPECT_EQ(Count("explosion_large"), 1);
  EXPECT_EQ(killer->stage, "destroyed");
}

TEST_F(KillerFixture, ItsHealthCanOnlyFallWhileTheShieldIsDown) {
  ASSERT_GT(killer->shield->shieldHP, 0.0f);
  const float health = killer->currentHealth;
  killer->ImpactShip({-80.0f, 2.0f}, 50.0f);
  EXPECT_FLOAT_EQ(killer->currentHealth, health);

  // A hit far beyond what the shield has left empties it to zero; the rest is lost, not
  // passed to the hull.
  killer->ImpactShip({-80.0f, 2.0f}, killer->shield->shieldHP + 1000.0f);
  EXPECT_EQ(killer->shield->shieldHP, 0.0f);
  EXPECT_FLOAT_EQ(killer->currentHealth, health);
  engine->Step(0.02f);
  EXPECT_EQ(killer->shieldBar, 0.0f);
  killer->ImpactShip({-80.0f, 2.0f}, 5.0f);
  EXPECT_FLOAT_EQ(killer->currentHealth, health - 5.0f) << "the next hit reaches the hull";
}

TEST_F(KillerFixture, BarsStayFiniteWithZeroMaxima) {
  killer->maxHealth = 0.0f;
  killer->currentHealth = 0.0f;
  killer->shield->maxHP = 0.0f;
  killer->shield->shieldHP = 0.0f;
  engine->Step(0.02f);
  // 0 / 0 would give NaN, which is unequal to everything, so this fails if the zero maximum
  // reaches the division.
  EXPECT_EQ(killer->healthBar, 0.0f);
  EXPECT_EQ(killer->shieldBar, 0.0f);
}

// The checks fall at 0.5, 1.7, 2.9, 3.9, 9.9, 16.9 and 23.9 s after OnUseWeapon. The stages follow
// one another, so changing the length of one moves the later ones against these times.
TEST_F(KillerFixture, WarpsInOpensItsBladesFiresAndLeaves) {
  killer->aim.provided = true;
  killer->aim.start = {-60.0f, 0.0f};
  killer->aim.end = {0.0f, 0.0f};
  RaycastHit hit;
  hit.point = glm::vec3(-60.0f, 0.0f, 0.0f);
  killer->OnInitialiseWeapon(hit);
  killer->OnUseWeapon();
  Run(0.5f);
  EXPECT_EQ(killer->stage, "warping");
  EXPECT_LT(killer->warpAmount, 1e-3f) << "solid after a third of a second";
  Run(1.2f);
  EXPECT_EQ(killer->stage, "braking");
  Run(1.2f);
  EXPECT_TRUE(killer->animator->GetBool(Planet_Killer::kOpenBlades));
  Run(1.0f);
  EXPECT_EQ(killer->stage, "firing");
  Run(6.0f);
  EXPECT_GE(killer->animator->GetFloat(Planet_Killer::kSpinSpeed), Planet_Killer::kShieldBreakSpin);
  EXPECT_LE(killer->shield->shieldHP, 0.0f) << "its blades knock its shield out";
  Run(7.0f);
  EXPECT_EQ(killer->stage, "turning");
  // Three seconds of turning, a second's pause, two of warping out, and it is removed.
  const engine::Ref<Planet_Killer> ref = killer;
  // At most six seconds are left, so seven are enough. The handle turns false once the object is
  // gone, where the raw killer pointer would dangle.
  Run(7.0f);
  EXPECT_FALSE(ref) << "removed after warping out";
}

}  // namespace

namespace {

TEST_F(KillerFixture, ItsBeamNeverStrikesItsOwnHullOrShield) {
  const float shield = killer->shield->shieldHP;
  // Hull and shield are separate objects, so both are tried. The hits are handed to the beam
  // directly, so the refusal has to come from BeamHit itself.
  beam->BeamHit(killer->sceneObject(), {-80.0f, 0.0f, 0.0f});
  beam->BeamHit(killer->shield->sceneObject(), {-80.0f, 5.0f, 0.0f});
  EXPECT_EQ(beam->damagingHits, 0);
  EXPECT_FLOAT_EQ(killer->shield->shieldHP, shield);
}

}  // namespace
