/*
 * Builds the player's throwable weapons once and keeps them in one static WeaponContent. Data
 * assets are loaded first, then each template gets a name and a build function that adds its
 * components to a scene object when it runs. Templates, data and effects refer to each other by
 * pointers into that one object, so it has to stay at the same address for as long as weapons can
 * be made. The meteor, its chunks and its strike effect are described here; projectiles, the
 * spaceworm and field weapons are added by their own functions.
 */
#include "game/weapons/WeaponContent.h"

#include <cmath>
#include <memory>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/FieldWeaponContent.h"
#include "game/weapons/ImpactFlash.h"
#include "game/weapons/Meteor.h"
#include "game/weapons/ProjectileContent.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

namespace {

// A lumpy rock: a fan of `sides` vertices whose radius wobbles, darker towards the rim, with a
// warm glow on the leading side (the mesh's +x, the direction of flight).
std::shared_ptr<engine::Mesh> RockMesh(float radius, uint32_t seed) {
  constexpr int sides = 14;
  // Vertex 0 is the centre of the fan and the rim takes indices 1 to 14, which is why the
  // triangles below add one to i.
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{{0.62f, 0.52f, 0.44f, 1}};
  std::vector<int> tris;
  uint32_t s = seed;
  // A small congruential generator: dropping the low 8 bits leaves 24, and dividing by 2^24 gives
  // a value from 0 up to but not including 1. The same seed gives the same rock on each run.
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  };
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / sides;
    // The rim lies between 0.78 and 1.08 of the radius. For a meteor of radius 3 that is 2.34 to
    // 3.24, while its collider stays a plain circle of 3.
    const float r = radius * (0.78f + 0.3f * next());
    v.push_back({std::cos(a) * r, std::sin(a) * r, 0});
    // The cosine is 1 at +x and falls to 0 at the sides; the clamp keeps the trailing half at the
    // dark base colour instead of going below it.
    const float glow = std::max(0.0f, std::cos(a));
    c.push_back({0.32f + 0.55f * glow, 0.26f + 0.22f * glow, 0.22f + 0.05f * glow, 1});
    // The modulo closes the fan: the last side, i = 13, gives the triangle 0, 14, 1.
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % sides});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

std::shared_ptr<engine::Material> UnlitMaterial() {
  // Created on the first call and then shared, so a property changed on it shows on every rock.
  static std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}

// Puts a meteor or one of its chunks together on an empty root. The component keeps pointers into
// `content`, so the content must outlive each rock built from it.
void BuildRock(engine::SceneObject& root, const WeaponContent& content, bool chunk) {
  root.SetLayer(Layers::Weapon);
  root.SetTag("Weapon");
  auto* rb = root.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(chunk ? kMeteorChunkMass : kMeteorMass);
  rb->SetContinuous(true);
  rb->SetAngularDrag(0.2f);
  root.AddComponent<engine::CircleCollider2D>()->SetRadius(chunk ? kMeteorChunkRadius : kMeteorRadius);
  auto* filter = root.AddComponent<engine::MeshFilter>();
  // Both meshes are made on the first call, whichever kind is being built, and shared by later
  // rocks; a change to one would show on every rock using it.
  static const std::shared_ptr<engine::Mesh> rock = RockMesh(kMeteorRadius, 7u);
  static const std::shared_ptr<engine::Mesh> piece = RockMesh(kMeteorChunkRadius, 29u);
  filter->SetMesh(chunk ? piece : rock);
  auto* renderer = root.AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(UnlitMaterial());
  renderer->sortingOrder = 20;
  auto* m = root.AddComponent<Meteor>();
  m->type = WeaponType::DEFAULT;
  m->data = chunk ? &content.meteorChunkData : &content.meteorData;
  // Replaces the base class's wait of 2 seconds with 4, for chunks as well as whole meteors.
  m->timeToWaitForRemoval = kMeteorLifetime;
  m->trail = &content.meteorTrail;
  // A chunk gets no chunk template of its own, so it has nothing further to break into.
  m->chunks = chunk ? nullptr : &content.meteorChunk;
}

}  // namespace

WeaponContent& RegisterWeaponContent(const std::string& assetRoot) {
  static std::unique_ptr<WeaponContent> content;
  // Later calls end here, so an asset root passed after the first call has no effect.
  if (content) return *content;
  content = std::make_unique<WeaponContent>();
  WeaponContent& c = *content;
  const std::string root = assetRoot.empty() ? engine::Shader::assetRoot() : assetRoot;
  c.meteorData = LoadWeaponData(root + "/weapons/Meteor.json");
  c.meteorChunkData = LoadWeaponData(root + "/weapons/MeteorChunk.json");
  // Set after loading, because the assignment from LoadWeaponData replaces the whole struct. Only
  // the address is taken, so the effect's build function can be filled in further down.
  c.meteorData.ImpactEffect = &c.meteorImpactEffect;
  c.meteorChunkData.ImpactEffect = &c.meteorImpactEffect;

  c.meteorTrail.name = "MeteorTrail";
  c.meteorTrail.build = [](engine::SceneObject& r) {
    auto* t = r.AddComponent<engine::TrailRenderer>();
    t->time = 0.5f;
    t->startWidth = 5.0f;
    t->endWidth = 0.0f;
    t->minVertexDistance = 0.8f;
    t->startColour = engine::Colour{1.0f, 0.72f, 0.32f, 0.95f};
    t->endColour = engine::Colour{1.0f, 0.25f, 0.05f, 0.0f};
    t->sortingOrder = 10;
  };

  c.meteorImpactEffect.name = "MeteorImpactEffect";
  c.meteorImpactEffect.build = [](engine::SceneObject& r) {
    r.AddComponent<Poolable>()->initialPoolCapacity = 4;
    // The root's system lives longest, so the pool takes the effect back only once all is done:
    // dust and rock thrown out of the crater, slowing as it spreads.
    auto* debris = r.AddComponent<engine::ParticleSystem>();
    debris->main.duration = 1.1f;
    debris->main.loop = false;
    debris->main.startLifetime = 1.1f;
    debris->main.startLifetimeRandomness = 0.45f;
    debris->main.startSpeed = 26.0f;
    debris->main.startSpeedRandomness = 0.75f;
    debris->main.startSize = 1.6f;
    debris->main.startSizeRandomness = 0.6f;
    debris->main.startColour = engine::Colour{0.62f, 0.52f, 0.44f, 1.0f};
    debris->main.simulationSpace = engine::ParticleSimulationSpace::World;
    debris->main.maxParticles = 64;
    // No steady emission: the 36 pieces come from the single burst at time 0, well within the
    // limit of 64.
    debris->emission.rateOverTime = 0.0f;
    debris->emission.bursts = {engine::ParticleBurst{0.0f, 36}};
    debris->shape.shape = engine::ParticleShape::Circle;
    debris->shape.radius = 2.0f;
    debris->colourOverLifetime.enabled = true;
    debris->colourOverLifetime.start = engine::Colour{0.66f, 0.55f, 0.46f, 1.0f};
    debris->colourOverLifetime.end = engine::Colour{0.36f, 0.30f, 0.27f, 0.0f};
    debris->sizeOverLifetime.enabled = true;
    debris->sizeOverLifetime.start = 1.0f;
    debris->sizeOverLifetime.end = 0.45f;
    debris->sortingOrder = 29;

    engine::SceneObject* sparksObject = engine::SceneObject::Create("Sparks");
    sparksObject->transform().SetParent(&r.transform(), false);
    auto* ps = sparksObject->AddComponent<engine::ParticleSystem>();
    // The burst comes at time 0, so the sparks are gone after 0.7 seconds, before the root's
    // debris reaches its 1.1.
    ps->main.duration = 0.6f;
    ps->main.loop = false;
    ps->main.startLifetime = 0.7f;
    ps->main.startSpeed = 40.0f;
    ps->main.startSize = 3.0f;
    ps->main.startColour = engine::Colour{1.0f, 0.78f, 0.45f, 1.0f};
    ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
    ps->main.maxParticles = 64;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {engine::ParticleBurst{0.0f, 48}};
    ps->shape.shape = engine::ParticleShape::Cone;
    ps->shape.angle = 70.0f;
    ps->colourOverLifetime.enabled = true;
    ps->colourOverLifetime.start = engine::Colour{1.0f, 0.85f, 0.55f, 1.0f};
    ps->colourOverLifetime.end = engine::Colour{0.7f, 0.2f, 0.05f, 0.0f};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1.0f;
    ps->sizeOverLifetime.end = 0.2f;
    ps->sortingOrder = 30;

    // One soft glow over the strike for a sixth of a second: bright enough to mark the hit,
    // not a white-out (60 % opaque at most, fading as it spreads to the crater's size).
    engine::SceneObject* flashObject = engine::SceneObject::Create("Flash");
    flashObject->transform().SetParent(&r.transform(), false);
    auto* flash = flashObject->AddComponent<engine::ParticleSystem>();
    flash->main.duration = 0.05f;
    flash->main.loop = false;
    flash->main.startLifetime = kMeteorFlashSeconds;
    flash->main.startSpeed = 0.0f;
    // The size factors below take the glow from 24 * 0.7 = 16.8 to 24 * 1.25 = 30 world units
    // across its life.
    flash->main.startSize = 24.0f;
    flash->main.startColour = engine::Colour{1.0f, 0.95f, 0.82f, 0.6f};
    flash->main.simulationSpace = engine::ParticleSimulationSpace::World;
    flash->main.maxParticles = 1;
    flash->emission.rateOverTime = 0.0f;
    flash->emission.bursts = {engine::ParticleBurst{0.0f, 1}};
    flash->colourOverLifetime.enabled = true;
    flash->colourOverLifetime.start = engine::Colour{1.0f, 0.95f, 0.82f, 0.6f};
    flash->colourOverLifetime.end = engine::Colour{1.0f, 0.6f, 0.3f, 0.0f};
    flash->sizeOverLifetime.enabled = true;
    flash->sizeOverLifetime.start = 0.7f;
    flash->sizeOverLifetime.end = 1.25f;
    // Drawn above the sparks at 30 and the debris at 29; the rock at 20 and its trail at 10 lie
    // below all three.
    flash->sortingOrder = 31;
    // After the system, so it sees the system already playing when the effect comes out.
    flashObject->AddComponent<ImpactFlash>()->flash = flash;
  };

  c.meteorChunk.name = "MeteorChunk";
  // Capturing `c` by reference holds up after this function returns, because it names the static
  // content and not a local copy.
  c.meteorChunk.build = [&c](engine::SceneObject& r) { BuildRock(r, c, true); };
  c.meteor.tmpl.name = "Meteor";
  c.meteor.type = WeaponType::DEFAULT;
  c.meteor.data = &c.meteorData;
  c.meteor.tmpl.build = [&c](engine::SceneObject& r) { BuildRock(r, c, false); };
  c.spaceworm = &RegisterSpacewormContent(LoadWeaponData(root + "/weapons/Spaceworm.json"));
  BuildProjectileWeapons(c, root);
  // Must follow the line that sets `spaceworm`, which is dereferenced here. The order of the list
  // is the order offered to the player.
  c.selectable = {&c.meteor, &c.energyOrb, &c.homingMissile, &c.missileCluster, &c.mine, &c.c4, &c.spaceworm->worm};
  // Runs after the list is assigned, since the assignment would drop entries added to it earlier.
  RegisterFieldWeaponContent(c, root);
  return c;
}

}  // namespace Quillon::Weapons
