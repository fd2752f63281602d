/*
 * Defines the templates a destructible body is made from and builds whole bodies out of image
 * files. CreateBody reads the map, sets up a sleeping object with a VoxelSpawner, hands it the
 * chunk template, effects, material and textures, then wakes it. The body's motion belongs to its
 * chunks, so it is applied after waking, or by StartMotion on the first frame if no chunks exist
 * yet. A missing map stops the build, while the other textures have a fallback or are left out.
 */
#include "game/content/Planets.h"

#include <fstream>
#include <iterator>

#include "engine/codec/FileRead.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/foundation/ParticleRemoval.h"
#include "game/foundation/Poolable.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/voxel/VoxelImage.h"
#include "game/ai/LocalisedGridObstacle.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/foundation/Layers.h"

namespace Planets {
namespace {

// Makes a one-shot emitter as a child of root: the steady rate is 0 and a single burst at time 0
// releases all count particles, which is also the maximum. World space lets particles already in
// flight stay on their own course when the root moves. Sizes shrink to a fifth over the lifetime,
// so a size of 9 ends at 1.8.
void AddBurst(engine::SceneObject& root, const char* name, int count, float speed, float size, float lifetime,
              engine::Colour from, engine::Colour to, float radius) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetParent(&root.transform(), false);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->main.duration = lifetime;
  ps->main.loop = false;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColour = from;
  ps->main.maxParticles = count;
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts = {engine::ParticleBurst{0.0f, count}};
  ps->shape.radius = radius;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = from;
  ps->colourOverLifetime.end = to;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.0f;
  ps->sizeOverLifetime.end = 0.2f;
}

// Gives null after logging a warning, whether the file can't be read or isn't a usable image, so
// the caller must supply a substitute. The size of the file and the limits on the image are
// checked separately.
std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& path, const std::string& what) {
  auto file = engine::codec::ReadFileBytes(path, engine::codec::kMaxMediaFileBytes);
  if (!file) {
    engine::Log::Warn("Planet {}: {}", what, file.Error());
    return nullptr;
  }
  const engine::codec::Bytes& bytes = file.Value();
  auto tex = engine::Texture2D::Create(1, 1);
  std::string error;
  if (!tex->LoadImage(engine::codec::ByteSpan(bytes.data(), bytes.size()), &error, kMapLimits)) {
    engine::Log::Warn("Planet {}: {} is not a usable PNG ({})", what, path, error);
    return nullptr;
  }
  tex->name = path;
  return tex;
}

// An empty path means the texture wasn't asked for and returns false silently; a path that fails
// to load is worth a warning.
bool LoadOptional(const std::string& path, VoxelImage& out, const std::string& what) {
  if (path.empty()) return false;
  std::string error;
  if (LoadVoxelImage(path, out, error)) return true;
  engine::Log::Warn("Planet {}: skipped ({})", what, error);
  return false;
}

}  // namespace

// The template is a function-local static, built on the first call and kept until the program
// ends. VoxelChunkTemplate stores its address, so it must not become a temporary or a value
// returned by copy.
const engine::Template& ImpactEffectTemplate() {
  static const engine::Template t{"ImpactEffect", [](engine::SceneObject& root) {
                                    // Chunks are struck many times a second in a heavy fight.
                                    root.AddComponent<Poolable>()->initialPoolCapacity = 8;
                                    // Hot debris, a dust puff, and one big short flash.
                                    AddBurst(root, "Debris", 24, 9.0f, 0.5f, 0.8f, {1.0f, 0.6f, 0.2f, 1.0f},
                                             {0.5f, 0.2f, 0.1f, 0.0f}, 0.3f);
                                    AddBurst(root, "Dust", 12, 2.5f, 2.2f, 1.4f, {0.55f, 0.5f, 0.45f, 0.7f},
                                             {0.3f, 0.28f, 0.25f, 0.0f}, 0.8f);
                                    // With speed and radius both 0 the single particle stays at
                                    // the centre of the impact.
                                    AddBurst(root, "Flash", 1, 0.0f, 9.0f, 0.18f, {1.0f, 0.95f, 0.8f, 1.0f},
                                             {1.0f, 0.6f, 0.2f, 0.0f}, 0.0f);
                                    // Has to outlast the longest burst above: the dust lives 1.4
                                    // seconds, so 2 leaves a margin. Raise it along with any
                                    // longer lifetime.
                                    root.AddComponent<ParticleRemoval>()->removalTime = 2.0f;
                                  }};
  return t;
}

const engine::Template& VoxelDestroyEffectTemplate() {
  static const engine::Template t{"VoxelDestroyEffect", [](engine::SceneObject& root) {
                                    AddBurst(root, "Embers", 40, 14.0f, 0.7f, 1.6f, {1.0f, 0.75f, 0.3f, 1.0f},
                                             {0.8f, 0.2f, 0.05f, 0.0f}, 1.5f);
                                    AddBurst(root, "Smoke", 16, 4.0f, 4.0f, 2.5f, {0.4f, 0.36f, 0.33f, 0.6f},
                                             {0.2f, 0.18f, 0.16f, 0.0f}, 2.0f);
                                    AddBurst(root, "Flash", 1, 0.0f, 18.0f, 0.25f, {1.0f, 0.9f, 0.7f, 1.0f},
                                             {1.0f, 0.5f, 0.1f, 0.0f}, 0.0f);
                                    // The smoke is the longest burst here at 2.5 seconds, so
                                    // removal at 3 doesn't cut it short.
                                    root.AddComponent<ParticleRemoval>()->removalTime = 3.0f;
                                  }};
  return t;
}

// The prefab that CreateBody gives to each spawner. SetChunkMotion relies on the Rigidbody2D added
// here, since a chunk without one is passed over when motion is handed out.
const engine::Template& VoxelChunkTemplate() {
  static const engine::Template t{"VoxelChunk", [](engine::SceneObject& root) {
                                    root.AddComponent<engine::MeshFilter>();
                                    root.AddComponent<engine::MeshRenderer>();
                                    root.AddComponent<engine::Rigidbody2D>()->SetAngularDrag(0.5f);
                                    root.AddComponent<engine::CustomCollider2D>();
                                    auto* chunk = root.AddComponent<VoxelObject>();
                                    // Used only once the chunk is large enough to matter to the grid.
                                    root.AddComponent<Quillon::AI::LocalisedGridObstacle>();
                                    chunk->impactEffect = &ImpactEffectTemplate();
                                    chunk->impactSound = {"rock_impact", "rock_crunch"};
                                    chunk->shatterWait = 0.0f;
                                    chunk->planetKillerBlast = PlayAreaContent::PlanetKillerBlastTemplate();
                                    root.SetLayer(Layers::Voxel);
                                  }};
  return t;
}

// Built once by the lambda on the first call; later calls return the same pointer. A value changed
// through it would therefore change the material that other bodies hold too.
const std::shared_ptr<engine::Material>& PlanetMaterial() {
  static const std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("planet");
    mat->name = "Planet";
    mat->blend = engine::BlendMode::Opaque;
    mat->SetFloat("_ShatterAmount", 0.0f);
    return mat;
  }();
  return m;
}

std::string GeneratedPlanetFolder() { return (engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "planets").string(); }

namespace {
// Gives every chunk the same velocity and spin, skipping empty references and chunks without a
// rigid body. With no chunks it does nothing, which is why CreateBody tests for that case first.
void SetChunkMotion(VoxelSpawner& spawner, glm::vec2 velocity, float angularVelocity) {
  for (const auto& chunk : spawner.chunks())
    if (chunk && chunk->rb) {
      chunk->rb->SetVelocity(velocity);
      chunk->rb->SetAngularVelocity(angularVelocity);
    }
}

// Sets a body's chunks going on its first frame, once they exist.
class StartMotion : public engine::Behaviour {
 public:
  glm::vec2 velocity{0.0f};
  float angularVelocity = 0.0f;

 protected:
  // Works once: it passes the motion on and then destroys this component, not the body it sits on.
  // The fields must be set before the first frame, as CreateBody does straight after adding it.
  void Start() override {
    if (auto* spawner = GetComponent<VoxelSpawner>()) SetChunkMotion(*spawner, velocity, angularVelocity);
    engine::Destroy(this);
  }
};
}  // namespace

engine::SceneObject* CreateBody(const BodyDesc& desc) {
  VoxelImage map;
  std::string error;
  // The map is read before any scene object is made, so a failure leaves nothing behind in the
  // scene to clean up.
  if (!LoadVoxelImage(desc.mapPath, map, error)) {
    engine::Log::Error("Planet {} skipped: its map cannot be read ({})", desc.name, error);
    return nullptr;
  }
  engine::SceneObject* root = engine::SceneObject::Create(desc.name);
  root->transform().SetPosition(glm::vec3(desc.position, 0.0f));
  root->transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, desc.rotation));
  root->transform().SetLocalScale(glm::vec3(desc.scale, desc.scale, 1.0f));
  // Configured before it wakes, so the spawner initialises from complete settings.
  root->SetActive(false);
  auto* spawner = root->AddComponent<VoxelSpawner>();
  spawner->objectName = desc.name;
  // The map is moved, not copied, so it must not be read below this line.
  spawner->planetMap = std::move(map);
  spawner->voxelObjectPrefab = VoxelChunkTemplate();
  spawner->voxelDestroyEffect = VoxelDestroyEffectTemplate();
  spawner->objectMaterial = PlanetMaterial();
  spawner->orbitObject = desc.orbitObject;
  if (!desc.colourPath.empty()) spawner->planetColour = LoadTexture(desc.colourPath, desc.name + " colour map");
  // Catches both cases at once, no colour path given and a colour map that failed to load, because
  // the pointer is null in either.
  if (!spawner->planetColour) spawner->planetColour = engine::Texture2D::Solid({0.55f, 0.52f, 0.5f, 1.0f});
  // The results are ignored on purpose of the format: both textures are optional, and LoadOptional
  // has already logged a failure. They must be loaded before the object wakes below.
  LoadOptional(desc.cracksPath, spawner->cracks, desc.name + " cracks");
  LoadOptional(desc.shatterPath, spawner->shatter, desc.name + " shatter pattern");
  root->SetActive(true);
  // A body at rest needs neither route. Otherwise the chunk list, looked at after waking, decides
  // between setting the motion now and leaving it to StartMotion.
  if (desc.velocity != glm::vec2(0.0f) || desc.angularVelocity != 0.0f) {
    if (spawner->chunks().empty()) {
      // Built inside a template (a scenario): the chunks come when its construction ends.
      auto* motion = root->AddComponent<StartMotion>();
      motion->velocity = desc.velocity;
      motion->angularVelocity = desc.angularVelocity;
    } else {
      SetChunkMotion(*spawner, desc.velocity, desc.angularVelocity);
    }
  }
  return root;
}

}  // namespace Planets
