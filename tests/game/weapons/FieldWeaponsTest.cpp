// The black hole, the vortex, the beam and the antimatter blast against a scripted world:
// boxes stand in for colliders, small components for ships, shields and obstacles.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/Poolable.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/AntiMatter.h"
#include "game/weapons/BeamWeapon.h"
#include "game/weapons/Blackhole.h"
#include "game/weapons/UIWeaponHint.h"
#include "game/weapons/Vortex.h"

namespace {

using namespace Quillon::Weapons;
using vctest::TestWorld;

// The scripted world, with rays that stop at a distance, forces and texture stamps recorded.
struct FieldWorld : TestWorld {
  // Forces add up per object over the test. A missing key means the object was never pushed, so
  // tests for that use count(): reading through [] would insert a zero entry.
  std::map<const engine::SceneObject*, glm::vec2> forces;
  struct Stamp {
    engine::SceneObject* chunk;
    float range, minRange;
    // Kept as an address, so a test can tell whether a stamp used the original cracks or the
    // weapon's amended copy.
    const VoxelImage* texture;
  };
  std::vector<Stamp> stamps;

  // Returns the first box met, or null with point left untouched. An origin inside a box hits at
  // distance 0, which is why a firer has to be kept out of its own ray.
  engine::SceneObject* RaycastPoint(glm::vec2 origin, glm::vec2 dir, float distance, uint32_t mask,
                                    glm::vec2& point) override {
    // March along the ray: coarse, but exact enough for boxes a unit or more wide.
    for (float t = 0.0f; t <= distance; t += 0.05f) {
      // The march moves 0.05 at a time, so the reported point can lie up to one step inside the
      // box: a face at 9 may be reported as 9.05. Tests on end points therefore allow 0.06.
      const glm::vec2 q = origin + dir * t;
      for (const vctest::Box& b : boxes)
        if (b.object && InMask(*b.object, mask) && q.x >= b.min.x && q.x <= b.max.x && q.y >= b.min.y &&
            q.y <= b.max.y) {
          point = q;
          return b.object;
        }
    }
    return nullptr;
  }
  void AddForce(engine::SceneObject& o, glm::vec2 f) override { forces[&o] += f; }
  glm::vec2 WorldCentreOfMass(const engine::SceneObject& o) override { return glm::vec2(o.transform().position()); }
  void ObjectImpactTexture(engine::SceneObject& chunk, glm::vec3, float range, float minRange,
                           const VoxelImage& texture) override {
    // Recorded twice: here with its ranges and texture, and below by name in calls, where it keeps
    // its order among the other recorded events.
    stamps.push_back({&chunk, range, minRange, &texture});
    calls.push_back("Stamp:" + chunk.name());
  }
  void SetSimulated(engine::SceneObject&, bool) override {}
};

// A hull that records its hits with their strength to a tenth.
struct Hull : Quillon::Damage::ShipHull {
  std::vector<float> hits;
  void ImpactShip(glm::vec2, float force) override { hits.push_back(force); }
};
struct TestObstacle : Quillon::Damage::Obstacle {
  std::vector<float> hits;
  void DamageObject(float amount) override { hits.push_back(amount); }
};
// Does nothing on impact; it is there so that the antimatter can find a planetary shield component
// on the object.
struct TestPlanetaryShield : Quillon::Damage::PlanetaryShield {
  void AddImpact(glm::vec2, float) override {}
};

// Stands in for a mine: when it ends it goes off, querying the shared buffer for what is
// near and hitting each ship it finds with 7.
struct StandInMine : Weapon {
  float blastRadius = 20.0f;
  int* ends = nullptr;  // outside the mine, which is gone once it has gone off
  std::vector<vctest::Box>* boxes = nullptr;  // its own is taken away when it goes
  void OnInitialiseWeapon(const RaycastHit&) override {}
  void OnUseWeapon() override {}
  void OnExitWeapon() override {
    // Counts repeated calls too but goes off on the first alone, so a count of 1 in a test proves
    // that the weapon ended the mine exactly once.
    if ((*ends)++ > 0) return;
    auto& buffer = Quillon::Utilities::PhysicsPool::colliders2D;
    // Writes into the same static buffer that the calling weapon may still be reading. This
    // overwrite is what the black hole's swallowed-mine test depends on.
    const int n = WeaponWorld::Get().OverlapCircle(glm::vec2(transform().position()), blastRadius, ~0u, buffer, &sceneObject());
    for (int i = 0; i < n; ++i)
      if (auto* hull = buffer[static_cast<size_t>(i)]->sceneObject().GetComponent<Hull>()) hull->ImpactShip({}, 7.0f);
    // The scripted world would go on finding the box of a destroyed object, so the pointer is
    // cleared. The entry itself stays in the list: erasing it could upset a loop over the boxes
    // further up the call.
    if (boxes)
      for (vctest::Box& b : *boxes)
        if (b.object == &sceneObject()) b.object = nullptr;
    // Comes last, because the query and the box search above still need the object.
    engine::Destroy(&sceneObject());
  }
};

// Engine and world are built afresh for each test, the engine first and the world destroyed before
// it. At dt = 0.05, 20 steps make a second, and the pass counts and damage figures below are
// worked out from that.
struct FieldFixture : ::testing::Test {
  engine::Engine engine;
  FieldWorld world;
  static constexpr float dt = 0.05f;

  // A fixed seed makes random choices, such as the time between a vortex's bolts, repeat from run
  // to run.
  void SetUp() override { engine::Random::InitState(11); }

  // The object gets a square box reaching half to either side of its centre: at x = 10 with half 1
  // it spans 9 to 11, and a ray from the origin should end at 9. The box is worked out from the
  // starting position.
  engine::SceneObject* Body(const char* name, glm::vec2 at, int layer, const char* tag, float half = 1.0f) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->SetLayer(layer);
    o->SetTag(tag);
    world.AddBox(o, at - glm::vec2(half), at + glm::vec2(half));
    return o;
  }
  // The mass entered in the world is what gives the ship a body there; passing false for body
  // leaves it without one.
  Hull* Ship(const char* name, glm::vec2 at, const char* tag = "Ship", bool body = true) {
    engine::SceneObject* o = Body(name, at, Layers::Ship, tag);
    if (body) world.masses[o] = 1.0f;
    return o->AddComponent<Hull>();
  }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame. 2.1 / 0.05 may come out just under 42 in floating
    // point, and plain truncation would then drop a frame that the exact pass counts need.
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Step(dt);
  }
};

// --- black hole ----------------------------------------------------------------------------

struct BlackholeFixture : FieldFixture {
  WeaponData data;
  // Places the hole by hand with the two calls in order, initialise and then use. The weapon
  // points at the fixture's data, so a second Place with other values would also change a hole
  // that is already open.
  Blackhole* Place(glm::vec2 at, float duration = 2.0f, float radius = 10.0f) {
    data.Duration = duration;
    data.Radius = radius;
    engine::SceneObject* o = engine::SceneObject::Create("Blackhole");
    o->SetTag("Blackhole");
    auto* b = o->AddComponent<Blackhole>();
    b->data = &data;
    // Everything but IgnoreRaycast can be caught, so ships, obstacles and weapons all come within
    // the hole's query.
    b->layersToOverlap = ~Layers::Mask(Layers::IgnoreRaycast);
    RaycastHit hit;
    hit.point = glm::vec3(at, 0.0f);
    b->OnInitialiseWeapon(hit);
    b->OnUseWeapon();
    return b;
  }
};

TEST_F(BlackholeFixture, PullsTenTimesOverTwoSecondsAndIsGoneAtThree) {
  Hull* ship = Ship("Ship", {4, 0});
  Blackhole* b = Place({0, 0});
  // The hole destroys itself during the test. The Ref turns false when that happens, while the raw
  // pointer would dangle, so the later checks go through the Ref.
  const engine::Ref<Blackhole> ref(b);
  EXPECT_FLOAT_EQ(b->transform().position().z, -1.0f);
  Run(2.1f);
  // Two seconds at one pull every 0.2 s make ten. The check comes at 2.1 s, past the end of the
  // pulling but before the waiting second is over.
  EXPECT_EQ(b->pullSteps(), 10);
  EXPECT_EQ(ship->hits.size(), 10u);
  Run(0.8f);  // 2.9 s
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->pullSteps(), 10) << "the last second only waits";
  Run(0.15f);
  EXPECT_FALSE(ref) << "removed at 3.0 s";
}

TEST_F(BlackholeFixture, EndsOnceWhateverEndsIt) {
  data.impactedAudio = "collapse";
  Blackhole* b = Place({0, 0});
  b->OnExitWeapon();
  b->OnExitWeapon();
  // Runs beyond the natural end at 3 s, so the hole's own timer is covered as well as the two
  // calls above. Any further ending would add another sound.
  Run(3.2f);
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:collapse"), 1);
}

TEST_F(BlackholeFixture, DamageFallsOffToNothingAtTheEdgeAndNeverHeals) {
  struct Case {
    float d, reach, expected;
  } cases[] = {{0, 15, 1}, {7.5f, 15, 0.5f}, {15, 15, 0}, {22, 15, 0}, {1000, 15, 0}, {0, 0, 0}};
  // The share is 1 − d / reach, held at 0: 7.5 of 15 gives 0.5, and 22 of 15 gives 0 where the
  // bare formula would go negative and turn damage into healing. A reach of 0 also gives 0 instead
  // of a division by zero.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Blackhole::FallOff(c.d, c.reach), c.expected) << c.d << " of " << c.reach;

  // Radius 10: the pull reaches 15.
  Hull* edge = Ship("Edge", {15, 0});
  // At the centre the share is 1, so the hit shows the full strength against a Battleship: 100,
  // ten times what a plain Ship would take there.
  Hull* battleship = Ship("Battleship", {0, 0}, "Battleship");
  // Built as a normal ship with a mass and then retagged, so the tag is the one thing that can
  // explain why it is not pulled.
  Hull* energy = Ship("Energy", {5, 0}, "Ship");
  energy->sceneObject().SetTag("Energy");
  Place({0, 0});
  // Five frames, long enough for the first pull at 0.2 s and too short for the second at 0.4 s.
  Run(0.25f);
  ASSERT_EQ(edge->hits.size(), 1u);
  EXPECT_FLOAT_EQ(edge->hits[0], 0.0f) << "no damage at the edge";
  EXPECT_GT(glm::length(world.forces[&edge->sceneObject()]), 1400.0f) << "but still pulled";
  EXPECT_LT(world.forces[&edge->sceneObject()].x, 0.0f) << "towards the hole";
  ASSERT_EQ(battleship->hits.size(), 1u);
  EXPECT_FLOAT_EQ(battleship->hits[0], 100.0f);
  EXPECT_EQ(world.forces.count(&energy->sceneObject()), 0u) << "an Energy body is never pulled";
}

TEST_F(BlackholeFixture, EnergyBodyIsDamagedButNotPulled) {
  TestObstacle* obstacle = Body("Rock", {3, 0}, Layers::Obstacle, "Energy")->AddComponent<TestObstacle>();
  // With a mass the rock could be pulled, so the absence of a force comes from its Energy tag.
  world.masses[&obstacle->sceneObject()] = 2.0f;
  Place({0, 0});
  Run(0.25f);
  ASSERT_EQ(obstacle->hits.size(), 1u);
  // At 3 of 15 units the share is 1 − 3 / 15 = 0.8, and an obstacle takes 15 at full strength, so
  // the hit is 12.
  EXPECT_FLOAT_EQ(obstacle->hits[0], 15.0f * 0.8f);
  EXPECT_EQ(world.forces.count(&obstacle->sceneObject()), 0u);
}

// Swallowing a mine sets it off, and the mine's own query refills the shared buffer: the hole
// must go on over what it found, not over what the mine found.
TEST_F(BlackholeFixture, SwallowedMineNextToATargetDamagesEachTargetOnce) {
  engine::SceneObject* mineObject = Body("Mine", {2, 0}, Layers::Weapon, "Weapon");
  // Kept in the test because the mine is destroyed when it goes off and could not be asked
  // afterwards.
  int mineEnds = 0;
  auto* mine = mineObject->AddComponent<StandInMine>();
  mine->boxes = &world.boxes;
  mine->ends = &mineEnds;
  Hull* near = Ship("Near", {4, 0});
  Hull* far = Ship("Far", {18, 0});  // beyond the hole's reach of 15, inside the mine's 20
  Place({0, 0});
  Run(0.25f);
  EXPECT_EQ(mineEnds, 1);
  ASSERT_EQ(near->hits.size(), 2u) << "one pull step, one blast";
  // 10 × (1 − 4 / 15) is about 7.33, far enough from the mine's 7 for the two hits on the near
  // ship to be told apart.
  const float holeHit = 10.0f * (1.0f - 4.0f / 15.0f);
  EXPECT_EQ(std::count_if(near->hits.begin(), near->hits.end(), [&](float h) { return std::fabs(h - holeHit) < 1e-4f; }), 1)
      << "the hole's hit, from its own results";
  EXPECT_EQ(std::count(near->hits.begin(), near->hits.end(), 7.0f), 1);
  ASSERT_EQ(far->hits.size(), 1u) << "only the mine reaches it";
  // The ship lies 16 units from the mine at x = 2, within its 20. A hole that went on over the
  // mine's results would have given it a second hit.
  EXPECT_EQ(far->hits[0], 7.0f);
}

// --- beam ------------------------------------------------------------------------------------

struct BeamFixture : FieldFixture {
  WeaponData data;
  // Its address is the key under which the pool manager files the bolts, so firing and looking up
  // the pool must use this same object.
  engine::Template boltTemplate;
  Quillon::Utilities::ObjectPoolManager* pools = nullptr;

  // The base set-up runs first for the seed. The collision dispatch and the pool manager must
  // exist before a bolt is taken.
  void SetUp() override {
    FieldFixture::SetUp();
    engine::SceneObject::Create("Collision")->AddComponent<CollisionController>();
    pools = engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    data.Intensity = 600.0f;  // 30 a frame at 0.05 s
    data.impactedAudio = "end";
    boltTemplate.name = "Bolt";
    // Runs for each bolt the pool makes. The bolts point at the fixture's data instead of copying
    // it, so a later assignment to data reaches bolts that are already pooled.
    boltTemplate.build = [this](engine::SceneObject& r) {
      r.AddComponent<Poolable>()->initialPoolCapacity = 2;
      auto* line = r.AddComponent<engine::LineRenderer>();
      line->startWidth = line->endWidth = 1.5f;
      auto* beam = r.AddComponent<BeamWeapon>();
      beam->data = &data;
      beam->lineRenderer = line;
    };
    engine.Step(dt);  // the dispatch registers on its first frame
  }
  // A bolt from the pool still carries the values of its last shot, so position, distortion,
  // firer, shield and target are all set again, null ones included, before Fire starts it.
  BeamWeapon* FireFrom(engine::SceneObject* firer, glm::vec2 at, engine::SceneObject* target, float distortion = 0.0f,
                       engine::SceneObject* shield = nullptr) {
    auto* beam = Poolable::TryGetPoolable<BeamWeapon>(boltTemplate);
    beam->transform().SetPosition(glm::vec3(at, 0.0f));
    beam->distortion = distortion;
    beam->firedBy = firer;
    beam->firedByShield = shield;
    beam->TargetT = target;
    beam->Fire();
    return beam;
  }
};

TEST(BeamLine, BoltPointsFollowTheLengthAndStayBounded) {
  struct Case {
    float halfLength;
    int points;
  } cases[] = {{20.0f, 20}, {2.0f, 2}, {0.5f, 2}, {0.0f, 2}, {20.7f, 20}, {5000.0f, BeamWeapon::kMaxLinePoints}};
  // One point per whole unit of half length, kept between 2 and kMaxLinePoints: 20.7 gives 20, 0.5
  // is raised to the 2 a line needs, and 5000 is cut to the limit.
  for (const Case& c : cases) EXPECT_EQ(BeamWeapon::LinePointCount(c.halfLength), c.points) << c.halfLength;
}

TEST_F(BeamFixture, FortyUnitBoltWithDistortionOneHasTwentyPoints) {
  engine::SceneObject* firer = Body("Vortex", {0, 0}, Layers::Weapon, "Weapon", 0.5f);
  // Centre 40.5 less half 0.5 puts the near face at 40, so the bolt is 40 long, its half length
  // 20, and it gets 20 points.
  engine::SceneObject* target = Body("Target", {40.5f, 0}, Layers::Ship, "Ship", 0.5f);
  target->AddComponent<Hull>();
  BeamWeapon* bolt = FireFrom(firer, {0, 0}, target, 1.0f);
  engine.Step(dt);
  EXPECT_EQ(bolt->lineRenderer->positionCount(), 20);
  EXPECT_NEAR(bolt->lineRenderer->GetPosition(19).x, 40.0f, 0.06f);
  // Here the near face is at 4, the half length 2 and the line down to its two end points.
  BeamWeapon* shortBolt = FireFrom(firer, {0, 0}, Body("Close", {4.5f, 0}, Layers::Ship, "Ship", 0.5f), 1.0f);
  engine.Step(dt);
  EXPECT_EQ(shortBolt->lineRenderer->positionCount(), 2);
}

TEST_F(BeamFixture, NeverHitsItsFirerOrItsShieldAndPutsTheirLayersBack) {
  // The ray starts inside both the firer's box and the shield's, so it would stop at distance 0 on
  // either if they were not left out.
  engine::SceneObject* firer = Body("Firer", {0, 0}, Layers::Ship, "Ship", 2.0f);
  Hull* firerHull = firer->AddComponent<Hull>();
  engine::SceneObject* shield = Body("FirerShield", {0, 0}, Layers::Shield, "ShipShield", 3.0f);
  engine::SceneObject* wall = Body("Wall", {10, 0}, Layers::Obstacle, "Untagged", 1.0f);
  TestObstacle* wallDamage = wall->AddComponent<TestObstacle>();
  Hull* target = Ship("Target", {20, 0});
  BeamWeapon* beam = FireFrom(firer, {0, 0}, &target->sceneObject(), 0.0f, shield);
  engine.Step(dt);
  EXPECT_TRUE(firerHull->hits.empty());
  EXPECT_TRUE(target->hits.empty()) << "the wall stands in the way";
  ASSERT_FALSE(wallDamage->hits.empty());
  // The beam's share for one frame: 600 × 0.05 = 30.
  EXPECT_NEAR(wallDamage->hits[0], 30.0f, 1e-3f) << "Intensity a second";
  // The firer and its shield change layer while the ray is cast. Left on the other layer, later
  // queries by layer would miss them, so both must be back after the frame.
  EXPECT_EQ(firer->layer(), Layers::Ship);
  EXPECT_EQ(shield->layer(), Layers::Shield);
  EXPECT_NEAR(beam->lineRenderer->GetPosition(1).x, 9.0f, 0.06f);
  EXPECT_FLOAT_EQ(beam->lineRenderer->endWidth, 1.5f);

  // A firer without a shield (the vortex, a turret): only its own layer moves and comes back.
  engine::SceneObject* bare = Body("Bare", {0, 30}, Layers::Ship, "Ship", 2.0f);
  Hull* bareHull = bare->AddComponent<Hull>();
  // This second group stands at y = 30, clear of the boxes around the first beam, whose tops reach
  // y = 3.
  Hull* ahead = Ship("Ahead", {15, 30});
  FireFrom(bare, {0, 30}, &ahead->sceneObject());
  engine.Step(dt);
  EXPECT_FALSE(ahead->hits.empty());
  EXPECT_TRUE(bareHull->hits.empty());
  EXPECT_EQ(bare->layer(), Layers::Ship);
}

TEST_F(BeamFixture, EndsOnceGoesBackToItsPoolAndKeepsItsWidthAfterAMiss) {
  engine::SceneObject* firer = Body("Firer", {0, 0}, Layers::Weapon, "Weapon", 0.5f);
  BeamWeapon* beam = FireFrom(firer, {0, 0}, nullptr);  // meets nothing: tapers to 0
  engine.Step(dt);
  // The taper is written to the line renderer itself, which goes back to the pool with the bolt.
  // That is what makes the width check after reuse necessary.
  EXPECT_FLOAT_EQ(beam->lineRenderer->endWidth, 0.0f);
  Run(0.5f);
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:end"), 1) << "ends once, not every frame";
  EXPECT_FALSE(beam->sceneObject().activeInHierarchy());
  // Back in the pool means switched off and parented to the manager again, so the bolt no longer
  // depends on its firer.
  EXPECT_EQ(beam->transform().parent(), &pools->transform());

  // Out again from the pool, it still draws its full width on a hit.
  Hull* target = Ship("Target", {6, 0});
  BeamWeapon* again = FireFrom(firer, {0, 0}, &target->sceneObject());
  // Getting the same object back matters: a fresh bolt would have its full width anyway and the
  // check below would prove nothing.
  EXPECT_EQ(again, beam);
  engine.Step(dt);
  EXPECT_FLOAT_EQ(again->lineRenderer->endWidth, 1.5f);

  // Its firer gone, a beam ends at once.
  engine::Destroy(firer);
  engine.Step(dt);
  engine.Step(dt);
  // Two frames are stepped for the bolt to notice that its firer is gone. The second end sound
  // belongs to this shot, the first to the miss above.
  EXPECT_TRUE(again->ended());
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:end"), 2);
}

TEST_F(BeamFixture, AThousandVolleysLeaveThePoolAndTheSceneFlat) {
  engine::SceneObject* firer = Body("Firer", {0, 0}, Layers::Weapon, "Weapon", 0.5f);
  Hull* target = Ship("Target", {10, 0});
  // One bolt hits and one misses, so both ways of ending are exercised. The 0.4 s wait lets both
  // return before the next volley asks for bolts.
  auto volley = [&] {
    FireFrom(firer, {0, 0}, &target->sceneObject());
    FireFrom(firer, {0, 0}, nullptr);
    Run(0.4f);
  };
  // The first volleys may still grow the pool, so the baseline is taken after five of them. From
  // there a thousand more must add no object and no pooled bolt.
  for (int i = 0; i < 5; ++i) volley();
  const size_t objects = engine.objectCount();
  const auto& pool = pools->pools().at(&boltTemplate);
  const size_t pooled = pool->all().size();
  for (int i = 0; i < 1000; ++i) volley();
  EXPECT_EQ(engine.objectCount(), objects);
  EXPECT_EQ(pool->all().size(), pooled);
  EXPECT_EQ(pool->available().size(), pooled) << "every beam went back";
}

// --- vortex ----------------------------------------------------------------------------------

struct VortexFixture : BeamFixture {
  WeaponData vortexData, boltData;
  Vortex* Place(glm::vec2 at) {
    boltData.Intensity = 600.0f;
    boltData.instantiatedAudio = "zap";
    // The bolts built from the template point at the inherited data, so copying the bolt settings
    // into it is what makes them take effect. It also replaces the end sound chosen in the base
    // set-up.
    data = boltData;
    engine::SceneObject* o = engine::SceneObject::Create("Vortex");
    o->SetLayer(Layers::Weapon);
    auto* v = o->AddComponent<Vortex>();
    v->data = &vortexData;
    // The vortex takes its bolts from the same template as the beam tests, so they come from and
    // return to the same pool.
    v->beamWeapon = &boltTemplate;
    v->shotAudio = {"zap_a", "zap_b"};
    v->attackLayerMask = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Voxel);
    RaycastHit hit;
    hit.point = glm::vec3(at, 0.0f);
    v->OnInitialiseWeapon(hit);
    v->OnUseWeapon();
    return v;
  }
};

TEST_F(VortexFixture, ThrowsBoltsAtWhatIsNearFallsSilentThenEndsWithItsBoltsBackInThePool) {
  Hull* near = Ship("Near", {30, 0});
  Hull* far = Ship("Far", {200, 0});
  Vortex* v = Place({0, 0});
  const engine::Ref<Vortex> ref(v);
  Run(7.9f);
  const int firedBySeven = v->boltsFired();
  // 7.9 s less the first second leaves 6.9 s. Even at the slowest spacing of 0.4 s that is about
  // 17 bolts, so 12 leaves room for rounding to whole frames.
  EXPECT_GT(firedBySeven, 12) << "one every 0.05 to 0.4 s after the first second";
  EXPECT_FALSE(near->hits.empty());
  EXPECT_TRUE(far->hits.empty()) << "out of reach";
  const long zaps = std::count_if(world.calls.begin(), world.calls.end(),
                                  [](const std::string& c) { return c == "Sound:zap_a" || c == "Sound:zap_b"; });
  // A bolt makes one sound, picked from the two clips, so both names together must equal the bolts
  // fired.
  EXPECT_EQ(zaps, firedBySeven);
  Run(1.8f);  // 9.7 s: in the quiet last two seconds (with no sound source to lend, too)
  // Firing stops at 8 s and the count was taken at 7.9 s, so one more bolt may still have left in
  // that gap.
  EXPECT_LE(v->boltsFired(), firedBySeven + 1);
  Run(0.5f);
  EXPECT_FALSE(ref) << "gone after ten seconds";
  const auto& pool = pools->pools().at(&boltTemplate);
  // A bolt destroyed along with the vortex would not be available again, and the two sizes would
  // differ.
  EXPECT_EQ(pool->available().size(), pool->all().size()) << "no bolt died with its vortex";
}

TEST_F(VortexFixture, BoltsWithNoTargetFlyAnywhereAndGoBackWhenTheVortexEnds) {
  Vortex* v = Place({0, 0});
  Run(2.0f);
  EXPECT_GT(v->boltsFired(), 0);
  EXPECT_FALSE(v->target);
  // Ended with a bolt still out, the bolt goes back to its pool instead of dying with it.
  v->FireTesla();
  const auto& pool = pools->pools().at(&boltTemplate);
  // Makes sure a bolt really is out; otherwise the return checked below would hold without the
  // vortex doing anything.
  ASSERT_LT(pool->available().size(), pool->all().size());
  // Ended twice on purpose: the second call must not disturb the pool or the bolts handed back by
  // the first.
  v->OnExitWeapon();
  v->OnExitWeapon();
  engine.Step(dt);
  EXPECT_EQ(pool->available().size(), pool->all().size());
  for (const auto& bolt : pool->all()) EXPECT_TRUE(bolt) << "no pooled bolt destroyed";
}

// --- antimatter ------------------------------------------------------------------------------

struct AntiMatterFixture : FieldFixture {
  WeaponData data;
  VoxelImage cracks;
  void SetUp() override {
    FieldFixture::SetUp();
    cracks.Resize(128, 128);
    // A uniform, non-black fill lets a test tell a blanked pixel from an untouched one by its
    // colour alone.
    std::fill(cracks.pixels.begin(), cracks.pixels.end(), glm::vec4(0.5f, 0.2f, 0.0f, 1.0f));
  }
  // Made at rest and not yet in use: a test then either calls OnExitWeapon for a contact or
  // OnUseWeapon to start the flight.
  AntiMatter* Make(glm::vec2 at) {
    engine::SceneObject* o = engine::SceneObject::Create("AntiMatter");
    o->SetLayer(Layers::Weapon);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    auto* a = o->AddComponent<AntiMatter>();
    a->data = &data;
    a->explosionCracks = &cracks;
    a->blastSound = "blast";
    world.masses[o] = 4.0f;
    return a;
  }
};

TEST_F(AntiMatterFixture, BlastOutsideAShieldSparesWhatIsUnderIt) {
  engine::SceneObject* shield = Body("Shield", {100, 0}, Layers::PlanetaryShield, "MachineworldShield", 40.0f);
  shield->AddComponent<TestPlanetaryShield>();
  engine::SceneObject* inside = Body("Machineworld", {90, 0}, Layers::Voxel, "Untagged", 40.0f);
  world.chunks.insert(inside);
  engine::SceneObject* outside = Body("Rock", {0, 5}, Layers::Voxel, "Untagged", 10.0f);
  world.chunks.insert(outside);
  Hull* guarded = Ship("Guarded", {40, 0});   // 60 from the shield's centre
  Hull* exposed = Ship("Exposed", {-10, 0});  // 110 from it
  AntiMatter* a = Make({0, 0});
  a->OnExitWeapon();
  ASSERT_TRUE(a->blast);
  // The blast looks for a shield as it starts, before the first pass, since the cracks have to be
  // blanked before they are stamped on a chunk.
  EXPECT_EQ(a->planetaryShield.get(), shield);
  EXPECT_TRUE(a->outsideShield);
  // The stamp is blank where it would reach under the shield: pixel (i, j) is world (i − 64, j − 64).
  EXPECT_EQ(a->amendedCracks.GetPixel(64 + 30, 64), glm::vec4(0, 0, 0, 1)) << "30 units on: 70 from the shield";
  // The mirrored pixel lies 130 units from the shield's centre, beyond its cover, so it keeps the
  // original colour.
  EXPECT_EQ(a->amendedCracks.GetPixel(64 - 30, 64), cracks.GetPixel(34, 64));
  const VoxelImage* amended = &a->amendedCracks;
  const engine::Ref<AntiMatter> ref(a);
  int passes = 0;
  for (int frame = 0; frame < 50 && ref; ++frame) {
    // Read before the step, because the weapon may be gone after it. The 50 frames make 2.5 s,
    // enough for the two seconds of growth.
    passes = ref->blastPasses();
    engine.Step(dt);
  }
  EXPECT_FALSE(ref) << "gone once the wave is full grown";
  EXPECT_TRUE(guarded->hits.empty());
  EXPECT_FALSE(exposed->hits.empty());
  ASSERT_FALSE(world.stamps.empty());
  for (const FieldWorld::Stamp& s : world.stamps) EXPECT_EQ(s.texture, amended) << "one stamp a chunk, blanked";
  const long outsideStamps = std::count_if(world.stamps.begin(), world.stamps.end(),
                                           [&](const FieldWorld::Stamp& s) { return s.chunk == outside; });
  // The rock's box contains the centre of the blast, so the wave covers it from the first pass and
  // it is stamped once in each.
  EXPECT_EQ(outsideStamps, passes);
}

TEST_F(AntiMatterFixture, GrowsOverTwoSecondsEverySecondFrameAndHitsEachTargetOncePerPass) {
  engine::SceneObject* twoColliders = Body("Wreck", {10, 0}, Layers::Obstacle, "Untagged", 1.0f);
  // A second box for the same object, from 11 to 13 beside the first from 9 to 11. A query can now
  // return the wreck twice, and the pass must still count it as one target.
  world.AddBox(twoColliders, {11, -1}, {13, 1});
  TestObstacle* wreck = twoColliders->AddComponent<TestObstacle>();
  world.masses[twoColliders] = 1.0f;
  engine::SceneObject* rock = Body("Rock", {-20, 0}, Layers::Voxel, "Untagged", 5.0f);
  world.chunks.insert(rock);
  AntiMatter* a = Make({0, 0});
  const engine::Ref<AntiMatter> ref(a);
  a->OnExitWeapon();
  a->OnExitWeapon();  // a second contact in the same frame
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:blast"), 1);
  Run(1.0f);
  EXPECT_EQ(a->blastPasses(), 10) << "20 frames, every second one";
  // distMax runs from 0 to 1 over the two seconds, so it stands at one half after one second.
  EXPECT_NEAR(a->distMax, 0.5f, 1e-4f);
  // Reached at 11.2 units (the fourth pass); once a pass since, one call of twice 500 a second.
  ASSERT_EQ(wreck->hits.size(), 7u);
  // Ten passes less the three before the wave arrived leave seven hits. Each is 0.05 × 1000 = 50;
  // counting both boxes would show as more hits or larger ones.
  for (float h : wreck->hits) EXPECT_NEAR(h, dt * 1000.0f, 1e-4f);
  EXPECT_NE(world.forces.count(twoColliders), 0u);
  ASSERT_FALSE(world.stamps.empty());
  EXPECT_EQ(world.stamps.back().texture, &cracks);
  EXPECT_NEAR(world.stamps.back().minRange, world.stamps.back().range / 2.0f, 1.7f) << "the ring is half as wide as the wave";
  Run(1.1f);
  EXPECT_FALSE(ref) << "removed once the wave is full grown";
}

TEST_F(AntiMatterFixture, TimingOutInFlightVanishesWithoutABlast) {
  AntiMatter* a = Make({0, 0});
  // Set before OnUseWeapon, which starts the flight and its countdown. Running out of time takes a
  // different path from OnExitWeapon: the object goes without sound or stamp.
  a->timeToWaitForRemoval = 0.5f;
  a->OnUseWeapon();
  const engine::Ref<AntiMatter> ref(a);
  Run(0.6f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:blast"), 0);
  EXPECT_TRUE(world.stamps.empty());
}

TEST_F(AntiMatterFixture, EndsTheWeaponsItMeetsOnce) {
  engine::SceneObject* mineObject = Body("Mine", {5, 0}, Layers::Weapon, "Weapon");
  int mineEnds = 0;
  auto* mine = mineObject->AddComponent<StandInMine>();
  mine->boxes = &world.boxes;
  mine->ends = &mineEnds;
  // Three units from the mine and eight from the antimatter, so both blasts reach it.
  Hull* ship = Ship("Ship", {8, 0});
  AntiMatter* a = Make({0, 0});
  a->OnExitWeapon();
  Run(1.0f);
  EXPECT_EQ(mineEnds, 1);
  EXPECT_EQ(std::count(ship->hits.begin(), ship->hits.end(), 7.0f), 1) << "the mine's own blast, once";
  // The antimatter's hits on a ship are 0.05 × 2000 = 100 each, computed the same way as here, so
  // exact comparison works. Taking away the mine's single 7 must account for every hit.
  EXPECT_EQ(std::count_if(ship->hits.begin(), ship->hits.end(), [](float h) { return h == dt * 2000.0f; }),
            static_cast<long>(ship->hits.size()) - 1);
}

// --- content -------------------------------------------------------------------------------

TEST(FieldWeaponAssets, LoadWithoutComplaintAndTellThePlayerWhatTheyWant) {
  // Messages left by earlier tests would otherwise be found by the search of the log below.
  engine::Log::ClearRecent();
  const std::string root = std::string(VC_SOURCE_DIR) + "/assets/weapons/";
  for (const char* name : {"Blackhole", "Vortex", "VortexBolt", "AILaser", "AntiMatter"}) {
    const WeaponData d = LoadWeaponData(root + name + ".json");
    EXPECT_EQ(d.name, name);
  }
  // The loader's complaints are recognised by the word WeaponData in the log; if one is found, the
  // whole recent text is printed with the failure.
  EXPECT_EQ(engine::Log::RecentText().find("WeaponData"), std::string::npos) << engine::Log::RecentText();
  const WeaponData hole = LoadWeaponData(root + "Blackhole.json");
  WeaponTemplate t;
  t.tmpl.name = "Blackhole";
  // The template only points at the loaded data, so hole has to outlive the call that asks for the
  // hint.
  t.data = &hole;
  EXPECT_EQ(UIWeaponHint::HintFor(&t), "Tap to open a black hole that pulls in and eats what is near")
      << "the black hole's own sentence, not the one for any tapped weapon";
  const WeaponData shot = LoadWeaponData(root + "AntiMatter.json");
  EXPECT_TRUE(shot.IsTargettable) << "aimed with a drag";
}

}  // namespace
