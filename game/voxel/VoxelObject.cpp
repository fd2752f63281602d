/*
 * Connects a chunk's voxel core to the scene. Impacts, shields and shattering are translated into
 * grid terms and passed to core_; when core_.updateVoxels is set, LateUpdate runs GenerateObject,
 * and ApplyRebuild carries the result into mesh, collider and mass. Version counters tell
 * ApplyRebuild what is new, so an unchanged shape costs no physics work. The grid belongs to the
 * spawner and is shared by the body's chunks, so SpawnObject must set `spawner` before anything
 * else here can work.
 */
#include "game/voxel/VoxelObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Capacity.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/audio/AudioController.h"
#include "game/foundation/GridObstacle.h"
#include "game/foundation/GridRescanner.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/Service.h"
#include "game/foundation/SpawnedBlast.h"
#include "game/voxel/ImpactLimits.h"
#include "game/voxel/SplitBudget.h"
#include "game/voxel/VoxelRules.h"
#include "game/voxel/VoxelSpawner.h"

namespace {
const engine::WaitForSeconds kShatterDelay{2.0f};
// Shared by all chunks: each shattering chunk asks it with the frame number and its own density,
// and tries again next frame when refused.
SplitBudget shatterSplits;
const engine::NextFrame kNextFrame{};

void PlaySound(const std::string& clip, glm::vec3 position, float volume) {
  Quillon::Audio::AudioController::RequestSound3D(clip, position, volume);
}
}  // namespace

// SpawnObject also calls this directly, because it needs the references at once; a second run just
// repeats the lookups.
void VoxelObject::Awake() {
  meshFilter = GetComponent<engine::MeshFilter>();
  meshRenderer = GetComponent<engine::MeshRenderer>();
  customCollider = GetComponent<engine::CustomCollider2D>();
  rb = GetComponent<engine::Rigidbody2D>();
}

// The spawner reference and the mesh come first because ApplyRebuild, at the end, writes into the
// mesh and reads the spawner's grid.
void VoxelObject::SpawnObject(VoxelSpawner& owner, const std::vector<int>& pointsList, int index) {
  spawner = &owner;
  ReadyForScan = false;
  mesh = engine::Mesh::Create();
  mesh->MarkDynamic();
  mesh->name = sceneObject().name();
  Awake();
  if (meshFilter) meshFilter->SetMesh(mesh);
  if (meshRenderer) {
    meshRenderer->SetSharedMaterial(owner.objectMaterial);
    if (owner.objectMaterial) {
      const auto& own = meshRenderer->material();
      own->SetTexture("_SplatMap", owner.splatMap);
      // The halving is done in integers before the cast, so a width of 65 gives 32.
      own->SetFloat("_HighlightScale", static_cast<float>(owner.dimensions.x / 2));
      // On the chunk's own copy: a shared material would carry the last body's colours.
      if (owner.planetColour) own->SetTexture("_Colours", owner.planetColour);
      own->SetFloat("_ShatterAmount", 0.0f);
      if (owner.shatterTexture) own->SetTexture("_ShatterMap", owner.shatterTexture);
    }
  }
  // The factor is fixed here from the spawn distance. At 100 units from the origin it is (250 -
  // 100) / 1000 = 0.15; beyond 250 it turns negative, which reverses the direction of travel.
  if (owner.orbitMagnitude > 0.0f) {
    const glm::vec3 p = transform().position();
    orbitSpeed = VoxelRules::OrbitSpeed(std::sqrt(p.x * p.x + p.y * p.y));
  }
  core_.physics3D = false;
  core_.shatter = shatter;
  core_.shatterWait = shatterWait;
  // Groups that the core splits off become sibling chunks under the same spawner, with this
  // chunk's transform as their originator and its shatter state deciding between a push and an
  // inherited velocity.
  core_.spawnGroup = [this](std::vector<int>& group) {
    if (spawner) spawner->SpawnObject(group, transform(), true, core_.shatter);
  };
  core_.SpawnObject(owner.grid, pointsList, index);
  // Applied now rather than in LateUpdate, because the spawner reads the new body's centre of mass
  // straight after this call.
  ApplyRebuild();
}

// The shatter flag is copied into the core and back out again, so the value the core leaves behind
// is the one ShatterPlanet tests next time.
void VoxelObject::GenerateObject() {
  if (!spawner) return;
  core_.shatter = shatter;
  core_.shatterWait = shatterWait;
  core_.GenerateObject();
  shatter = core_.shatter;
  ApplyRebuild();
}

void VoxelObject::ApplyRebuild() {
  // Tested before the versions, so a chunk asked to go is destroyed even if no new mesh was
  // committed. No mesh or collider is applied to it.
  if (core_.destroyRequested) {
    if (!sceneObject().pendingDestroy()) engine::Destroy(&sceneObject());
    return;
  }
  if (core_.meshVersion == appliedMesh_) return;
  appliedMesh_ = core_.meshVersion;
  // A rebuild that found nothing changed (a new piece's first detach check, most often) keeps
  // the mesh and the collider it has: the same shapes would give the physics the same fixtures.
  if (core_.shapeVersion != appliedShape_ || reapplyUnchangedShapes) {
    appliedShape_ = core_.shapeVersion;
    ApplyShape();
  }
  // The splat map goes up once a frame, in the body's late update.
  if (rb) rb->SetMass(transform().localScale().x * static_cast<float>(core_.totalDensity) * 2.0f);
  ReadyForScan = core_.readyForScan;
}

// Fills the collider by one of two routes, then the mesh. The scratch vectors are members so that
// their storage is reused from one rebuild to the next.
void VoxelObject::ApplyShape() {
  if (customCollider && circleColliders) {
    engine::GrowWithHeadroom(circles_, core_.shapes.size());
    circles_.resize(core_.shapes.size());
    for (size_t i = 0; i < circles_.size(); ++i) circles_[i] = {core_.shapes[i].centre, core_.shapes[i].radius};
    customCollider->SetCircles(circles_);
  } else if (customCollider && spawner) {
    // The outline is built from the surface cells together with the shared grid, so this route
    // needs the spawner as well as the collider.
    core_.SurfaceCells(surfaceCells_);
    outline_.Build(spawner->grid, surfaceCells_);
    const std::vector<glm::vec2>& points = outline_.points();
    engine::GrowWithHeadroom(polygons_, outline_.polygonCount());
    polygons_.resize(outline_.polygonCount());
    for (size_t i = 0; i < polygons_.size(); ++i) {
      const ChunkOutline::Polygon& from = outline_.polygons()[i];
      // Elements are reused, so points past `count` may be left over from an earlier rebuild; only
      // the first `count` are valid.
      polygons_[i].count = from.count;
      std::copy_n(points.begin() + from.first, from.count, polygons_[i].points.begin());
    }
    customCollider->SetPolygons(polygons_);
  }
  // Cleared first so that old triangles never index into a shorter new vertex list. Normals and
  // bounds come last, as they are computed from the new data.
  mesh->Clear();
  mesh->SetVertices(core_.meshVertices);
  mesh->SetTriangles(core_.meshTriangles);
  mesh->SetUVs(core_.meshUVs);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
}

// Reads the spawner without a test, so callers check it first. With an offset of (32, 32), the
// chunk's own origin maps to grid position (32, 32).
glm::vec2 VoxelObject::ToGrid(glm::vec3 world) const {
  const glm::vec3 local = transform().InverseTransformPoint(world);
  const VoxelGrid& g = spawner->grid;
  return glm::vec2(local.x + g.offset3.x, local.y + g.offset3.y);
}

void VoxelObject::ObjectImpact(glm::vec3 position, float range, float intensity, bool spawnImpact,
                               const VoxelImage* texture) {
  // A rejected hit ends here, before listeners, effects or the grid notice it.
  if (!ClampImpact(position, range, intensity)) return;
  if (!spawner || core_.destroyRequested) return;
  if (onImpactE.HasListeners()) onImpactE.Raise();
  const glm::vec3 bodyScale = spawner->transform().localScale();
  const float s = bodyScale.x;
  // World range to grid points: a range of 6 on a body scaled by 2 reaches 3 points.
  const float R = range / s;
  glm::vec2 p = ToGrid(position);
  if (spawnImpact && impactEffect)
    if (engine::SceneObject* fx = Poolable::TryGetPoolable(*impactEffect))
      fx->transform().SetPosition(glm::vec3(position.x, position.y, 0.0f));
  if (texture) {
    p *= transform().localScale().x;
    // The inner radius comes in world units like the range; the grid's distances are in points.
    core_.ObjectImpactTexture(p, R, intensity / s, *texture, s, bodyScale.y, engine::Time::deltaTime());
  } else if (core_.ObjectImpact(p, R, intensity)) {
    spawner->orbitObject.Reset();  // a heavy hit knocks the body out of its orbit
  }
}

float VoxelObject::GetDensity(glm::vec3 position, float range) const {
  if (!spawner) return 0.0f;
  return core_.GetDensity(ToGrid(position), range);
}

void VoxelObject::ShieldActivateChop(engine::Transform& generator, float shieldSize, float shieldWidth) {
  if (!spawner) return;
  const glm::vec3 g = generator.position();
  core_.ShieldActivateChop(transform().localToWorldMatrix(), glm::vec2(g.x, g.y), shieldSize, shieldWidth);
}

void VoxelObject::Update() {
  core_.TickSchedule(engine::Time::deltaTime());
  // The comparison is strict: with the default threshold, a chunk of density 1000 is not scanned
  // and one of 1001 is.
  if (core_.totalDensity > gridDensityMinScan && ReadyForScan)
    if (auto* obstacle = GetComponent<Quillon::Utilities::GridObstacle>()) obstacle->ScanNodes();
}

void VoxelObject::LateUpdate() {
  if (spawner && spawner->orbitObject) Orbit();
  // The flag is read once a frame, so however often it was raised since the last one, a single
  // rebuild follows.
  if (core_.updateVoxels) GenerateObject();
}

void VoxelObject::Orbit() {
  if (!spawner || spawner->orbitMagnitude <= 0.0f || !rb) return;
  const glm::vec3 p = transform().position();
  // The velocity is perpendicular to the position. With a factor of 0.15 at (100, 0) it is (0,
  // -15), which is clockwise about the origin.
  rb->SetVelocity(VoxelRules::OrbitVelocity(orbitSpeed, glm::vec2(p.x, p.y)));
}

void VoxelObject::ShatterPlanet() {
  // Keeps a second call from raising the event again or starting a second routine beside the
  // first.
  if (shatter) return;
  shatter = true;
  if (onShatterE.HasListeners()) onShatterE.Raise();
  StartRoutine(ShatterRoutine());
}

void VoxelObject::SetShatterAmount(float value) {
  shatterAmount = value;
  // The amount is stored even without a renderer, and the chunk's own material is requested only
  // when there is a shared one behind it.
  if (meshRenderer && meshRenderer->sharedMaterial()) meshRenderer->material()->SetFloat("_ShatterAmount", value);
}

// Waits two seconds, raises the shatter amount to 1 over about three more, waits for its share of
// the split budget, then cuts the chunk and rebuilds it.
engine::Routine VoxelObject::ShatterRoutine() {
  co_await kShatterDelay;
  for (;;) {
    // Adds a third of the frame time, so a frame of 0.03 s adds 0.01. The cap makes the last step
    // land exactly on 1, which ends the loop.
    const float amount = std::min(shatterAmount + engine::Time::deltaTime() / 3.0f, 1.0f);
    SetShatterAmount(amount);
    if (amount >= 1.0f) break;
    co_await kNextFrame;
  }
  if (!spawner) co_return;
  while (!shatterSplits.Take(engine::Time::frameSerial(), core_.totalDensity)) co_await kNextFrame;
  // Tested again because the spawner may have gone during the budget wait, and the rebuild below
  // needs it.
  if (!spawner) co_return;
  core_.ApplyShatterCut();
  SetShatterAmount(0.0f);
  using Quillon::Utilities::GridRescanner;
  if (GridRescanner* r = Quillon::Utilities::Service<GridRescanner>::Get()) r->RescanGridRealtime(10.0f);
  // Rebuilds at once instead of waiting for LateUpdate, so the density passed to the blast is the
  // one left after the cut.
  GenerateObject();
  if (planetKillerBlast.build)
    if (engine::SceneObject* blast = engine::Instantiate(planetKillerBlast, transform().position(), transform().rotation()))
      if (auto* b = blast->GetComponent<Quillon::Utilities::SpawnedBlast>()) b->OnSpawn(core_.totalDensity);
}

void VoxelObject::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const glm::vec2 rv = collision.relativeVelocity;
  const float v = std::sqrt(rv.x * rv.x + rv.y * rv.y);
  // A collision without a collider counts as layer 0.
  const int otherLayer = collision.collider ? collision.sceneObject().layer() : 0;
  const bool otherIsVoxel = otherLayer == Layers::Voxel || otherLayer == Layers::VoxelPiece;
  const VoxelRules::CollisionCarve carve = VoxelRules::ChunkCollision(v, otherIsVoxel);
  // A relative speed of 10 or less leaves no mark; 15 carves with range 3, and 25 with range 5
  // plus the effect.
  if (!carve.impact) return;
  // With no contact point reported, the hit lands at the chunk's own position.
  const glm::vec2 q = collision.contactCount() > 0 ? collision.GetContact(0).point : glm::vec2(transform().position());
  ObjectImpact(glm::vec3(q, 0.0f), carve.range, carve.intensity, carve.spawnImpact);
  if (carve.sound && !impactSound.empty()) {
    const int pick = engine::Random::Range(0, static_cast<int>(impactSound.size()));
    PlaySound(impactSound[static_cast<size_t>(pick)], glm::vec3(q, 0.0f), carve.volume);
  }
}
