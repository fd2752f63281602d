// Chunks as scene objects: physics bodies, materials, detach, shatter, orbit and collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "VoxelTestBody.h"
#include "engine/core/Core.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/content/Planets.h"
#include "game/audio/AudioController.h"
#include "game/content/Report.h"
#include "game/content/ScriptCommands.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/GridObstacle.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/SplitBudget.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {

// Runs voxel bodies in a real engine with physics and checks what their chunks do when hit, cut,
// shattered, steered or collided. Body prepares a spawner on an inactive object and then activates
// it; a Step afterwards brings its chunks into being, and Chunks lists the living ones. The tests
// act on those chunks or through the world-wide impact calls, step again, and read the outcome
// from the spawner's density grid, the rigid bodies or the report. Tests that loop over cases
// often replace the engine, and the old one is destroyed before the next is made.
class VoxelScene : public ::testing::Test {
 protected:
  // The fixed seed makes random draws repeat from run to run.
  VoxelScene() : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(3);
  }
  ~VoxelScene() override { engine_.reset(); }

  VoxelSpawner* Body(const std::string& name, const VoxelImage& map, glm::vec2 at, float scale = 1.0f,
                     VoxelSpawner* orbit = nullptr, const VoxelImage* shatter = nullptr) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    // The spawner is added and filled while the object is inactive, so that it cannot wake with
    // half its fields set. Activation has to stay the last step.
    o->SetActive(false);
    auto* s = o->AddComponent<VoxelSpawner>();
    s->objectName = name;
    s->planetMap = map;
    s->voxelObjectPrefab = Planets::VoxelChunkTemplate();
    s->objectMaterial = Planets::PlanetMaterial();
    s->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
    s->planetColour = engine::Texture2D::Solid({0.1f, 0.2f, 0.3f, 1.0f});
    // Without an orbit body or a shatter pattern, the spawner keeps its own defaults for them.
    if (orbit) s->orbitObject = orbit;
    if (shatter) s->shatter = *shatter;
    o->SetActive(true);
    return s;
  }
  // A block of w x h cells has (w + 1) * (h + 1) grid points: 10 x 8 cells give 11 * 9 = 99. The
  // point counts in the tests below follow from this.
  static VoxelImage Block(int w, int h) {
    std::vector<std::string> art;
    PutBlock(art, 1, 1, w, h);
    return ScratchBody::MapFromArt(art);
  }
  // Chunks marked for destruction can still be in the spawner's list, so they are filtered out
  // here. The order is the spawner's, which puts a new piece after the chunk it came from. The
  // pointers do not own anything and are best fetched again after a step that may split or
  // destroy.
  static std::vector<VoxelObject*> Chunks(VoxelSpawner* s) {
    std::vector<VoxelObject*> out;
    for (const auto& r : s->chunks())
      if (r && !r->sceneObject().pendingDestroy()) out.push_back(r.get());
    return out;
  }
  void Step(int frames = 1, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) engine_->Step(dt);
  }

  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(VoxelScene, FirstChunkIsBuiltIntoItsComponents) {
  VoxelSpawner* a = Body("Alpha", Block(10, 8), {0, 0});
  VoxelSpawner* b = Body("Beta", Block(6, 6), {40, 0});
  // Beta gets another colour than Alpha, so a colour leaking through the shared material would
  // show in the checks on Alpha.
  b->planetColour = engine::Texture2D::Solid({0.9f, 0.1f, 0.1f, 1.0f});
  Step();
  ASSERT_EQ(Chunks(a).size(), 1u);
  VoxelObject* c = Chunks(a)[0];
  EXPECT_EQ(c->sceneObject().name(), "Alpha1");
  EXPECT_EQ(c->sceneObject().layer(), 3);
  EXPECT_EQ(c->transform().parent(), &a->transform());
  EXPECT_EQ(c->totalDensity(), 11 * 9);
  EXPECT_TRUE(c->ReadyForScan);
  EXPECT_EQ(c->mesh->vertexCount(), c->core().meshVertices.size());
  // The collider is the outline's polygons, far fewer than the surface cells.
  EXPECT_EQ(c->customCollider->customShapeCount(), static_cast<int>(c->outline().polygonCount()));
  // Equal counts mean the collider holds no shapes besides the outline's polygons.
  EXPECT_EQ(c->customCollider->shapeCount(), c->customCollider->customShapeCount());
  EXPECT_LT(c->customCollider->customShapeCount(), static_cast<int>(c->core().shapes.size()));
  // Mass follows the point count at 2 per point, here 198.
  EXPECT_FLOAT_EQ(c->rb->mass(), 2.0f * 99.0f);
  // The first chunk took number 1, which is also the end of its name, so the next one will be 2.
  EXPECT_EQ(a->objectIndex, 2);
  // Each chunk's own material copy carries its body's colours; the shared one carries none.
  EXPECT_EQ(c->meshRenderer->material()->GetTexture("_Colours"), a->planetColour);
  EXPECT_EQ(c->meshRenderer->material()->GetTexture("_SplatMap"), a->splatMap);
  EXPECT_FLOAT_EQ(c->meshRenderer->material()->GetFloat("_HighlightScale"), static_cast<float>(a->dimensions.x / 2));
  EXPECT_FALSE(Planets::PlanetMaterial()->HasProperty("_Colours"));
  (void)b;
}

// The splat texture goes up with only the pixels written since its last upload; after hits in
// different frames (and two in one) it must still hold the whole splat map, as a full upload would.
TEST_F(VoxelScene, SplatTextureFollowsTheGridAcrossHits) {
  VoxelSpawner* s = Body("Rock", Block(30, 24), {0, 0});
  Step();
  // Each row is one frame of two hits. The first row strikes the same spot twice, the others
  // strike two spots apart, so the written area is once small and then wide.
  const glm::vec3 hits[][2] = {{{-6.0f, -4.0f, 0.0f}, {-6.0f, -4.0f, 0.0f}},
                               {{8.0f, 5.0f, 0.0f}, {-9.0f, 7.0f, 0.0f}},
                               {{0.0f, 0.0f, 0.0f}, {12.0f, -8.0f, 0.0f}}};
  // The pixel under the first hit, found by adding the hit's position to the middle of the grid.
  const engine::Colour before = s->splatMap->GetPixel(s->sizeX / 2 - 6, s->sizeY / 2 - 4);
  for (const auto& frame : hits) {
    for (const glm::vec3& at : frame)
      for (VoxelObject* c : Chunks(s)) c->ObjectImpact(at, 2.5f, 1.0f, false);
    Step();
    // The reference is filled in one go from the grid's splat map. It uses the half-float format
    // as well, so both sides round alike and can be compared exactly.
    auto full = engine::Texture2D::Create(s->splatMap->width(), s->splatMap->height(), engine::TextureFormat::RGBAHalf);
    full->SetPixels(std::vector<engine::Colour>(s->grid.splatMap.pixels.begin(), s->grid.splatMap.pixels.end()));
    int differ = 0;
    for (int y = 0; y < full->height(); ++y)
      for (int x = 0; x < full->width(); ++x) differ += s->splatMap->GetPixel(x, y) != full->GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0);
  }
  // Without a visible change the comparisons above would pass on a texture that was never written.
  EXPECT_NE(s->splatMap->GetPixel(s->sizeX / 2 - 6, s->sizeY / 2 - 4), before) << "the first hit should have heated the rock";
}

TEST_F(VoxelScene, ACutPieceBecomesItsOwnBodyAndKeepsTheVelocity) {
  // A large block and a small one joined by a neck two cells high, the only connection between
  // them.
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 10, 10);
  PutBlock(art, 11, 5, 4, 2);
  PutBlock(art, 15, 3, 5, 5);
  VoxelSpawner* s = Body("Rock", ScratchBody::MapFromArt(art), {0, 0});
  Step(3);
  VoxelObject* main = Chunks(s)[0];
  // Set before the hit, so that the piece has a velocity to inherit.
  main->rb->SetVelocity({2.0f, 0.0f});
  // The neck runs at map x 12..15, y 6..7; the grid is centred on the object.
  const glm::vec2 neck(13.5f - s->offset.x, static_cast<float>(s->sizeY) - 6.5f - s->offset.y);
  main->ObjectImpact(glm::vec3(neck, 0.0f), 6.0f, 3.0f, true);
  Step();
  auto chunks = Chunks(s);
  ASSERT_EQ(chunks.size(), 2u);
  VoxelObject* piece = chunks[1];
  EXPECT_EQ(piece->sceneObject().name(), "Rock2");
  EXPECT_EQ(piece->sceneObject().layer(), 3);
  // The tolerance leaves room for the small changes a split and one physics step may bring.
  EXPECT_NEAR(piece->rb->velocity().x, 2.0f, 0.2f);
  const glm::vec3 before = piece->transform().position();
  // 25 frames of 0.02 s are half a second, about one unit of travel at speed 2; half of that is
  // asked for.
  Step(25);
  EXPECT_GT(piece->transform().position().x, before.x + 0.5f);
}

TEST_F(VoxelScene, ShatterCutsTwoPlusThreeSecondsLaterIntoPushedPieces) {
  // A cross two pixels wide through the middle, which should cut the block into four quarters.
  VoxelImage pattern;
  pattern.Resize(28, 28);
  for (int k = 0; k < 28; ++k)
    for (int w = 13; w <= 14; ++w) {
      pattern.SetPixel(k, w, glm::vec4(1.0f));
      pattern.SetPixel(w, k, glm::vec4(1.0f));
    }
  VoxelSpawner* s = Body("Glass", Block(24, 24), {0, 0}, 1.0f, nullptr, &pattern);
  Step(3);
  VoxelObject* c = Chunks(s)[0];
  c->ShatterPlanet();
  c->ShatterPlanet();  // a second call starts nothing
  float t = 0.0f;
  // Stops just short of the five seconds at which the cut is due, so the body must still be whole
  // with its shatter amount close to 1.
  while (t < 4.85f) {
    Step(1, 0.05f);
    t += 0.05f;
  }
  EXPECT_EQ(Chunks(s).size(), 1u);
  EXPECT_GT(c->shatterAmount, 0.9f);
  EXPECT_LT(c->shatterAmount, 1.0f);
  // Another quarter of a second carries the clock past the five-second mark.
  Step(5, 0.05f);
  auto pieces = Chunks(s);
  ASSERT_EQ(pieces.size(), 4u);
  for (VoxelObject* p : pieces) {
    // Pieces of a shatter change to layer 11, unlike a piece cut off by a hit, which stays on
    // layer 3.
    EXPECT_EQ(p->sceneObject().layer(), 11);
    EXPECT_GT(glm::length(p->rb->velocity()), 0.5f);
    EXPECT_FALSE(std::isnan(p->rb->velocity().x));
  }
}

// Splits of bodies that finish shattering together are spread over frames by their points.
TEST(SplitBudget, ABigSplitGoesAloneAndSmallOnesShareAFrame) {
  // The asks below add up exactly only if this divides by 4; otherwise the quarters round down and
  // the last single point of frame 13 might still fit.
  constexpr int kBudget = SplitBudget::kPointsPerFrame;
  struct Ask {
    std::uint64_t frame;
    int points;
    bool granted;
  };
  const std::vector<Ask> asks = {
      {10, 3 * kBudget, true},       // larger than the budget, but nothing split before
      {10, 100, false},              // the same frame is spent
      {11, 100, false},              // and the next, for the pieces' first step
      {12, kBudget / 2, true},       // a frame after an idle one starts afresh
      {12, kBudget / 4, true},       // and small ones join it
      {12, kBudget / 2, false},      // while they fit
      {13, kBudget / 4, true},       // the last frame counts: 3/4 + 1/4
      {13, 1, false},
      {20, kBudget / 2, true},       // a gap of frames forgets the past
  };
  // One budget sees all asks in turn, so their order matters. In frame 12, 1/2 + 1/4 is granted
  // and another 1/2 would make 5/4. The refused ask must not be booked, or the quarter in frame 13
  // would no longer fit.
  SplitBudget budget;
  for (size_t i = 0; i < asks.size(); ++i)
    EXPECT_EQ(budget.Take(asks[i].frame, asks[i].points), asks[i].granted) << "ask " << i;
}

TEST_F(VoxelScene, BodiesShatteredTogetherSplitInTurn) {
  // A block of this side has 111 * 111 = 12321 points, and the pair 24642.
  constexpr int kSide = 110;  // two of them are more than one frame's budget
  VoxelImage pattern;
  pattern.Resize(kSide + 4, kSide + 4);
  for (int k = 0; k < kSide + 4; ++k)
    for (int w = kSide / 2; w <= kSide / 2 + 1; ++w) {
      pattern.SetPixel(k, w, glm::vec4(1.0f));
      pattern.SetPixel(w, k, glm::vec4(1.0f));
    }
  VoxelSpawner* a = Body("First", Block(kSide, kSide), {0, 0}, 1.0f, nullptr, &pattern);
  // Far enough away that the two bodies and their pieces stay clear of each other.
  VoxelSpawner* b = Body("Second", Block(kSide, kSide), {400, 0}, 1.0f, nullptr, &pattern);
  Step(3);
  // Guards the premise: if the budget grew beyond both bodies, they could split in the same frame
  // and the test would prove nothing.
  ASSERT_GT(2 * Chunks(a)[0]->totalDensity(), SplitBudget::kPointsPerFrame);
  // Both start between the same two steps, so both cuts fall due together and only the budget can
  // separate them.
  Chunks(a)[0]->ShatterPlanet();
  Chunks(b)[0]->ShatterPlanet();
  int splitA = -1, splitB = -1;
  // The limit of 200 frames is ten seconds, twice what a shatter takes, and keeps a split that
  // never comes from hanging the test.
  for (int f = 0; f < 200 && (splitA < 0 || splitB < 0); ++f) {
    Step(1, 0.05f);
    if (splitA < 0 && Chunks(a).size() == 4) splitA = f;
    if (splitB < 0 && Chunks(b).size() == 4) splitB = f;
  }
  ASSERT_GE(splitA, 0);
  ASSERT_GE(splitB, 0);
  // The absolute value leaves open which body goes first.
  EXPECT_EQ(std::abs(splitA - splitB), 2) << "one frame of its own, one for its pieces' first step";
}

TEST_F(VoxelScene, OrbitSteersWhileTheOrbitObjectExists) {
  VoxelSpawner* centre = Body("Sun", Block(8, 8), {0, 0});
  VoxelSpawner* moon = Body("Moon", Block(6, 6), {100, 0}, 1.0f, centre);
  Step();
  EXPECT_FLOAT_EQ(moon->orbitMagnitude, 1.0f);
  VoxelObject* c = Chunks(moon)[0];
  EXPECT_FLOAT_EQ(c->orbitSpeed, 0.15f);
  const glm::vec2 v = c->rb->velocity();
  // The speed is orbitSpeed times the distance, 0.15 * 100 = 15. Standing to the right of the
  // centre and moving down, the moon circles clockwise.
  EXPECT_NEAR(v.x, 0.0f, 0.5f);
  EXPECT_NEAR(v.y, -15.0f, 0.5f);
  engine::Destroy(&centre->sceneObject());
  // Destroy only marks the object; this step carries it out before the velocity is set by hand.
  Step();
  c->rb->SetVelocity({1.0f, 1.0f});
  Step();
  EXPECT_NEAR(c->rb->velocity().x, 1.0f, 0.05f);  // no longer steered
  // The magnitude fades once the centre is gone instead of dropping to zero at once.
  EXPECT_LT(moon->orbitMagnitude, 1.0f);
  // 25 seconds, long enough for the fade to run out.
  Step(500, 0.05f);
  EXPECT_LE(moon->orbitMagnitude, 0.0f);
}

TEST_F(VoxelScene, ColliderChunksCarveEachOther) {
  struct Case {
    float speed;
    int sounds;
  };
  // The speed is the closing speed, half of it given to each body. Both cases carve, but only the
  // faster one is heard.
  for (const Case k : {Case{25.0f, 2}, Case{15.0f, 0}}) {
    SCOPED_TRACE(k.speed);
    // Each speed needs whole blocks and a fresh physics world.
    engine_.reset();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    int sounds = 0;
    float volume = 0.0f;
    struct Listener {
      int* sounds;
      float* volume;
      void Heard(std::string_view, glm::vec3, float v) {
        ++*sounds;
        *volume = v;
      }
    } listener{&sounds, &volume};
    // The event is static and outlives the engine, and it is handed the address of a local. The
    // listener therefore has to be removed before this pass of the loop ends.
    Quillon::Audio::AudioController::onSoundRequestedE.Add(&listener, &Listener::Heard);
    VoxelSpawner* a = Body("A", Block(8, 8), {-7.0f, 0});
    VoxelSpawner* b = Body("B", Block(8, 8), {7.0f, 0});
    Step(2);
    // Copies, since the grids themselves are about to change.
    const std::vector<float> da = a->grid.density, db = b->grid.density;
    Chunks(a)[0]->rb->SetVelocity({k.speed / 2.0f, 0});
    Chunks(b)[0]->rb->SetVelocity({-k.speed / 2.0f, 0});
    // The colliders lie on the drawn surfaces, 6.5 units apart.
    for (int i = 0; i < 40 && a->grid.density == da; ++i) Step();
    // The loop above ends at the first change in A or after 40 frames. At 15 units per second the
    // gap of 6.5 closes in about 22 frames, at 25 in about 13, so both cases have time to meet.
    EXPECT_NE(a->grid.density, da);
    // A's change ended the loop, so B must have been carved by that same frame.
    EXPECT_NE(b->grid.density, db);
    EXPECT_EQ(sounds, k.sounds);
    if (k.sounds > 0) {
      EXPECT_FLOAT_EQ(volume, 0.5f);
    }
    // Only EXPECT is used above, so a failed check does not return early and skip this.
    Quillon::Audio::AudioController::onSoundRequestedE.RemoveOwner(&listener);
  }
}

}  // namespace

namespace {

// A chunk's navigation footprint, counting the scans its chunk asks for.
struct CountingObstacle : Quillon::Utilities::GridObstacle {
  // Shared by all obstacles of this type, so it has to be zeroed before the test starts counting.
  static inline int scans = 0;
  void ScanNodes() override { ++scans; }
};

TEST_F(VoxelScene, NavigationObstacleScansOnlyAboveAThousandPoints) {
  CountingObstacle::scans = 0;
  // The step inside makes the chunk before its footprint is swapped, so that step is not counted.
  // The old footprint is removed at once, leaving the counting one as the only one on the chunk.
  auto withObstacle = [this](const std::string& name, const VoxelImage& map, glm::vec2 at) {
    VoxelSpawner* s = Body(name, map, at);
    Step();
    for (VoxelObject* c : Chunks(s)) {
      // In place of the chunk template's own footprint.
      if (auto* own = c->GetComponent<Quillon::Utilities::GridObstacle>()) engine::DestroyImmediate(own);
      c->sceneObject().AddComponent<CountingObstacle>();
    }
    return s;
  };
  // 1000 cells exactly (a 39 x 24 block has 40 x 25), then 1001 and more.
  VoxelSpawner* exact = withObstacle("Exact", Block(39, 24), {0, 0});
  Step(3);
  EXPECT_EQ(Chunks(exact)[0]->totalDensity(), 1000);
  EXPECT_EQ(CountingObstacle::scans, 0);
  withObstacle("Larger", Block(40, 24), {80, 0});
  Step(3);
  EXPECT_EQ(CountingObstacle::scans, 3);  // the larger one, once in each of its three frames
}

TEST_F(VoxelScene, CentralDispatchTriesEachBranchInOrder) {
  auto* controllerObject = engine::SceneObject::Create("CollisionController");
  auto* controller = controllerObject->AddComponent<CollisionController>();
  VoxelSpawner* rock = Body("Rock", Block(10, 10), {0, 0});
  Step();
  EXPECT_EQ(CollisionController::instance(), controller);
  VoxelObject* chunk = Chunks(rock)[0];
  const std::vector<float> before = rock->grid.density;
  // The chunk is carved within the call, as the density is compared without a step in between.
  // Only the flag checked below is left for a later frame to act on.
  EXPECT_TRUE(controller->CheckCollisionObject(chunk->sceneObject(), {0, 0, 0}, 1.0f));
  EXPECT_NE(rock->grid.density, before);
  EXPECT_TRUE(chunk->core().updateVoxels);

  // Each receiver is found on the object by its layer; the machine world's shield on any layer.
  static std::vector<std::string> calls;
  // The list is static because local classes cannot use the function's ordinary variables. It
  // survives the test, so a repeated run has to start by emptying it.
  calls.clear();
  struct Shield : Quillon::Damage::ShieldSurface {
    void ImpactShield(glm::vec3, float f) override { calls.push_back("shield " + std::to_string(int(f))); }
  };
  struct Hull : Quillon::Damage::ShipHull {
    void ImpactShip(glm::vec2, float f) override { calls.push_back("ship " + std::to_string(int(f))); }
  };
  // From here on this name hides the fixture's Body method, so bodies for this test have to be
  // made above.
  struct Body : Quillon::Damage::CreatureBody {
    void BodyPartHit(glm::vec3, float f) override { calls.push_back("creature " + std::to_string(int(f))); }
  };
  struct Rock : Quillon::Damage::Obstacle {
    void DamageObject(float f) override { calls.push_back("obstacle " + std::to_string(int(f))); }
  };
  struct World : Quillon::Damage::PlanetaryShield {
    void AddImpact(glm::vec2, float f) override { calls.push_back("machineworld " + std::to_string(int(f))); }
  };
  // Sets the layer before a receiver is added, as the dispatch picks its branch by layer.
  auto make = [](const char* name, int layer) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->SetLayer(layer);
    return o;
  };
  make("Shield", Layers::Shield)->AddComponent<Shield>();
  make("Ship", Layers::Ship)->AddComponent<Hull>();
  make("Worm", Layers::Creature)->AddComponent<Body>();
  make("Boulder", Layers::Obstacle)->AddComponent<Rock>();
  make("Machine", Layers::PlanetaryShield)->AddComponent<World>();
  // A shield on the ship layer: the dispatch looks for a hull there and must not fall back to what
  // it finds instead.
  engine::SceneObject* misplaced = make("ShieldOnTheShipLayer", Layers::Ship);
  misplaced->AddComponent<Shield>();
  // Counts up with each call, so the number in the log ties every entry to its object and its
  // turn.
  int strength = 1;
  for (const char* name : {"Shield", "Ship", "Worm", "Boulder", "Machine"})
    EXPECT_TRUE(controller->CheckCollisionObject(*engine::Engine::Get().Find(name), {0, 0, 0}, float(strength++))) << name;
  EXPECT_FALSE(controller->CheckCollisionObject(*misplaced, {0, 0, 0}, 9.0f)) << "a receiver off its layer is not hit";
  // Five entries and no sixth: the hit of strength 9 on the misplaced shield left no trace.
  EXPECT_EQ(calls, (std::vector<std::string>{"shield 1", "ship 2", "creature 3", "obstacle 4", "machineworld 5"}));
  // A chunk-layer object without a chunk finds nothing.
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  bare->SetLayer(Layers::Voxel);
  EXPECT_FALSE(controller->CheckCollisionObject(*bare, {0, 0, 0}, 1.0f));
}

// Impacts with values no weapon makes: non-finite ones change nothing, the rest are clamped
// (no material added, no infinite density), and the world stays finite afterwards.
TEST_F(VoxelScene, ImpactsBeyondPlayAreRefusedOrClamped) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    glm::vec2 at;
    float range, intensity;
    bool changes;
  };
  const Case cases[] = {
      {"an intensity of -1e39 (infinite as a float)", {0, 0}, 6.0f, -inf, false},
      {"an infinite intensity", {0, 0}, 6.0f, inf, false},
      {"a NaN intensity", {0, 0}, 6.0f, nan, false},
      {"an infinite range", {0, 0}, inf, 1.0f, false},
      {"an infinite position", {inf, 0}, 6.0f, 1.0f, false},
      {"a negative intensity", {0, 0}, 6.0f, -5.0f, false},
      {"a huge intensity", {0, 0}, 6.0f, 1e30f, true},
      {"a huge range", {0, 0}, 1e30f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so damage from one does not hide or fake a change in the next.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    VoxelSpawner* s = Body("Rock", Block(12, 12), {0, 0});
    Step(2);
    const std::vector<float> before = s->grid.density;
    // Strikes both through the world-wide call and on the chunk directly, so the two ways in must
    // each cope with bad values.
    ImpactAt(c.at, c.range, c.intensity);
    for (VoxelObject* chunk : Chunks(s)) chunk->ObjectImpact(glm::vec3(c.at, 0.0f), c.range, c.intensity, false);
    Step(5);
    // Starts at zero and only grows, so any single point that gained material makes the check
    // below fail.
    float gained = 0.0f;
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i) {
      // Checked point by point, because one infinite or NaN density could be missed by the
      // comparisons that follow.
      const float d = s->grid.density[i];
      ASSERT_TRUE(std::isfinite(d)) << "point " << i;
      gained = std::max(gained, d - before[i]);
      changed = changed || d != before[i];
    }
    EXPECT_EQ(changed, c.changes);
    EXPECT_LE(gained, 0.0f) << "an impact never adds material";
    for (VoxelObject* chunk : Chunks(s)) {
      // The position is checked after five frames, which gives a bad mass or velocity time to
      // reach the body.
      const glm::vec3 p = chunk->transform().position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
  EXPECT_FALSE(ShatterAt({1e30f, -1e30f})) << "far off every grid, with no overflow on the way";
  EXPECT_FALSE(ShatterAt({nan, 0.0f}));
}

TEST_F(VoxelScene, AHitKnocksABodyOfMoreThanFiveHundredPointsOutOfItsOrbit) {
  struct Case {
    int side;
    bool keepsOrbit;
  };
  // A 17 x 17 block has 324 points, a 30 x 30 one 961.
  for (const Case k : {Case{17, true}, Case{30, false}}) {
    VoxelSpawner* centre = Body("Sun", Block(8, 8), {0, 0});
    VoxelSpawner* moon = Body("Moon", Block(k.side, k.side), {100, 0}, 1.0f, centre);
    Step();
    VoxelObject* c = Chunks(moon)[0];
    ASSERT_TRUE(moon->orbitObject);
    // Aimed at the moon's own position so that the hit surely lands; the orbit is read right after
    // it, without a step.
    c->ObjectImpact(moon->transform().position(), 3.0f, 1.0f, false);
    EXPECT_EQ(static_cast<bool>(moon->orbitObject), k.keepsOrbit) << k.side;
    // The next case reuses the names and places, so both bodies have to be gone first, and the
    // step completes their removal.
    engine::Destroy(&centre->sceneObject());
    engine::Destroy(&moon->sceneObject());
    Step();
  }
}

// Two bodies side by side, both within the impact's reach: one aimed at a chunk strikes it alone.
TEST_F(VoxelScene, AnImpactAimedAtOneChunkStrikesOnlyThatChunk) {
  // The number is -1 where a chunk is chosen by name. The last two fields tell which of the two
  // bodies must be carved.
  struct Case {
    const char* what;
    std::string name;
    int number;
    std::string body;
    bool rock, stone;
  };
  const Case cases[] = {
      {"by name", "Stone1", -1, "", false, true},
      {"by number in a named body", "", 1, "Rock", true, false},
      {"by number in every body", "", 1, "", true, true},
      {"a name no chunk has", "Moon1", -1, "", false, false},
      {"a number in a body that has none", "", 1, "Moon", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    VoxelSpawner* rock = Body("Rock", Block(12, 12), {-7, 0});
    VoxelSpawner* stone = Body("Stone", Block(12, 12), {7, 0});
    Step(2);
    ASSERT_EQ(Chunks(rock).size(), 1u);
    // The cases rely on this naming of body name plus number; a change there should fail here and
    // not as a missed hit.
    ASSERT_EQ(Chunks(rock)[0]->sceneObject().name(), "Rock1");
    const std::vector<float> rockBefore = rock->grid.density, stoneBefore = stone->grid.density;
    // With a range of 12 from the origin, bodies centred 7 units to either side are both in reach,
    // so only the choice of chunk can spare one.
    const int struck = ImpactChunk({0, 0}, 12.0f, 1.0f, c.name, c.number, c.body);
    Step(2);
    // The call reports how many chunks it struck: 2 for a number in every body, 0 when nothing
    // matches.
    EXPECT_EQ(struck, int{c.rock} + int{c.stone});
    EXPECT_EQ(rock->grid.density != rockBefore, c.rock);
    EXPECT_EQ(stone->grid.density != stoneBefore, c.stone);
  }
}

// The crack stamp eats into the ring from minRange out, leaves the middle and what lies out of
// reach alone, and never adds material.
TEST_F(VoxelScene, TheCrackStampEatsTheRingAroundThePoint) {
  VoxelSpawner* near = Body("Near", Block(30, 30), {0, 0});
  VoxelSpawner* far = Body("Far", Block(12, 12), {200, 0});
  Step(2);
  const std::vector<float> nearBefore = near->grid.density, farBefore = far->grid.density;
  ASSERT_EQ(StampAt({0, 0}, 12.0f, 4.0f), 1) << "the far body is out of reach";
  Step(2);
  EXPECT_EQ(far->grid.density, farBefore);
  const VoxelGrid& g = near->grid;
  // Adds up the loss over all points, to rule out a stamp that passes the checks by doing nothing.
  float removed = 0.0f;
  for (size_t i = 0; i < nearBefore.size(); ++i) {
    EXPECT_LE(g.density[i], nearBefore[i]) << "point " << i;
    removed += nearBefore[i] - g.density[i];
  }
  EXPECT_GT(removed, 0.0f);
  // The point at the centre lies inside minRange.
  const glm::vec3 centre = Chunks(near)[0]->transform().InverseTransformPoint(glm::vec3(0.0f)) + g.offset3;
  // The offset moves the local point from centred to grid coordinates, and rounding picks the
  // nearest grid point.
  const size_t middle = g.GetIndex(static_cast<int>(std::round(centre.x)), static_cast<int>(std::round(centre.y)));
  // If the centre were empty, the equality below would hold for nothing.
  ASSERT_GT(nearBefore[middle], 0.0f) << "the stamp's centre lies in the body";
  EXPECT_EQ(g.density[middle], nearBefore[middle]);
  // A position that is not a number strikes no chunk.
  EXPECT_EQ(StampAt({std::nanf(""), 0.0f}, 12.0f, 4.0f), 0);
}

// A struck chunk's mesh hash changes and the others' stay; the world hash follows, and the
// report counts the chunks struck.
TEST_F(VoxelScene, ReportHashesFollowTheStruckChunkOnly) {
  StartShipLog();
  Body("Rock", Block(12, 12), {-40, 0});
  Body("Stone", Block(12, 12), {40, 0});
  Step(2);
  const engine::codec::Json before = BuildReport();
  // A step without a hit must leave the world hash alone; only then can the later change be put
  // down to the impact.
  Step(1);
  const engine::codec::Json still = BuildReport();
  EXPECT_EQ(still["worldHash"], before["worldHash"]) << "nothing moved";
  EXPECT_EQ(ImpactAt({-40, 0}, 5.0f, 1.0f), 1);
  Step(2);
  const engine::codec::Json after = BuildReport();
  // Bodies are listed in the order they were made, so 0 is Rock and 1 is Stone.
  auto chunkHash = [](const engine::codec::Json& r, size_t body) { return r["bodies"][body]["chunks"][0]["meshHash"]; };
  EXPECT_NE(chunkHash(after, 0), chunkHash(before, 0));
  EXPECT_EQ(chunkHash(after, 1), chunkHash(before, 1));
  EXPECT_NE(after["bodies"][0]["densityHash"], before["bodies"][0]["densityHash"]);
  EXPECT_NE(after["worldHash"], before["worldHash"]);
  // Compared as a difference, so the check does not depend on the count starting at zero.
  EXPECT_EQ(after["impacts"].get<int>() - before["impacts"].get<int>(), 1);
  EXPECT_TRUE(after["weaponsUsed"].is_object());
}

}  // namespace
