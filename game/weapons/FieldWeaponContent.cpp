/*
 * Fills one FieldWeaponContent with the data and object templates of the black hole, the vortex,
 * the antimatter shot, their effects and the beams. RegisterFieldWeaponContent loads the data,
 * gives each template a build function that adds the components to an object, and lastly puts
 * three weapons into the menu. Data, templates and built components point to one another inside
 * that single object, so it has to stay in place while they are in use.
 */
#include "game/weapons/FieldWeaponContent.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/Layers.h"
#include "game/foundation/BurstEffect.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/AntiMatter.h"
#include "game/weapons/BeamWeapon.h"
#include "game/weapons/Blackhole.h"
#include "game/weapons/Vortex.h"
#include "game/weapons/WeaponContent.h"

namespace Quillon::Weapons {

namespace {

// Owns what the build functions and the built weapons point to; freeing or replacing it would
// leave those pointers dangling.
std::unique_ptr<FieldWeaponContent> g_content;

// A square of `half` units each way with texture coordinates 0..1, for the swirl shader.
std::shared_ptr<engine::Mesh> Quad(float half) {
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetColours({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

std::shared_ptr<engine::Material> SwirlMaterial(engine::Colour core, engine::Colour ring, float coreSize, float spin) {
  auto m = engine::Material::Create("swirl");
  m->SetColour("_CoreColour", core);
  m->SetColour("_RingColour", ring);
  m->SetFloat("_CoreSize", coreSize);
  m->SetFloat("_Spin", spin);
  return m;
}

// The beams built here and the antimatter shock ring share this one material, so a change to it
// shows on all of them; a beam's own colour belongs on its line renderer.
std::shared_ptr<engine::Material> BeamMaterial() {
  static const std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("beam");
    mat->name = "Beam";
    mat->blend = engine::BlendMode::Additive;
    return mat;
  }();
  return m;
}

// A glowing orb: a fan whose centre is white and whose rim fades into `rim`.
std::shared_ptr<engine::Mesh> Orb(float radius, engine::Colour rim) {
  constexpr int sides = 20;
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{{1, 1, 1, 1}};
  std::vector<int> tris;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / sides;
    v.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
    c.push_back({rim.r, rim.g, rim.b, 0.85f});
    // Vertex 0 is the centre, so rim point i is vertex 1 + i. The modulo closes the fan: the last
    // side, i = 19, joins vertex 20 back to vertex 1.
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % sides});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

std::shared_ptr<engine::Material> UnlitAdditive() {
  static const std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("unlit");
    mat->blend = engine::BlendMode::Additive;
    return mat;
  }();
  return m;
}

engine::SceneObject* Child(engine::SceneObject& root, const char* name) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetParent(&root.transform(), false);
  return o;
}

void Burst(engine::SceneObject& r, int capacity, float lifetime, float speed, float size, int count, engine::Colour start,
           engine::Colour end) {
  r.AddComponent<Poolable>()->initialPoolCapacity = capacity;
  Utilities::BurstStyle style;
  style.count = count;
  style.lifetime = lifetime;
  style.speed = speed;
  style.size = size;
  style.start = start;
  style.end = end;
  Utilities::AddBurst(r, style);
}

void BuildBeam(engine::SceneObject& r, const WeaponData& data, float distortion, float width, engine::Colour colour) {
  r.AddComponent<Poolable>()->initialPoolCapacity = 8;
  r.SetLayer(Layers::Weapon);
  // The line and its endWidth are set up before the BeamWeapon is added, because BeamWeapon::Awake
  // takes that width as the one to restore at each firing and each hit.
  auto* line = r.AddComponent<engine::LineRenderer>();
  line->SetSharedMaterial(BeamMaterial());
  line->startWidth = width;
  line->endWidth = width;
  line->startColour = colour;
  line->endColour = engine::Colour{colour.r, colour.g, colour.b, colour.a * 0.8f};
  line->sortingOrder = 40;
  auto* beam = r.AddComponent<BeamWeapon>();
  beam->type = WeaponType::DEFAULT;
  beam->data = &data;
  // At 0 the beam is a straight line of two points; above 0 it gets up to 64, the inner ones
  // shifted by at most this many units.
  beam->distortion = distortion;
  beam->lineRenderer = line;
}

}  // namespace

// Null until RegisterFieldWeaponContent has run.
FieldWeaponContent* FieldWeapons() { return g_content.get(); }

// The environment variable wins over the directory fixed at build time: with VC_GENERATED set to
// /data, the path is /data/weapons/antimatter_cracks.png.
std::string AntiMatterCracksPath() {
  if (const char* env = std::getenv("VC_GENERATED")) return std::string(env) + "/weapons/antimatter_cracks.png";
  return std::string(VC_BINARY_DIR) + "/generated/weapons/antimatter_cracks.png";
}

FieldWeaponContent& RegisterFieldWeaponContent(WeaponContent& menu, const std::string& root) {
  // A second call returns the first content and ignores its arguments, so the menu does not get
  // the same weapons twice.
  if (g_content) return *g_content;
  g_content = std::make_unique<FieldWeaponContent>();
  FieldWeaponContent& c = *g_content;
  c.blackholeData = LoadWeaponData(root + "/weapons/Blackhole.json");
  c.vortexData = LoadWeaponData(root + "/weapons/Vortex.json");
  c.vortexBoltData = LoadWeaponData(root + "/weapons/VortexBolt.json");
  c.aiLaserData = LoadWeaponData(root + "/weapons/AILaser.json");
  c.antiMatterData = LoadWeaponData(root + "/weapons/AntiMatter.json");
  c.machineworldBeamData = LoadWeaponData(root + "/weapons/MachineworldBeam.json");
  // Set after loading, because each load assigns the whole data object and would overwrite the
  // pointer. Only the address is needed here, so the template may be filled in later.
  c.vortexData.ImpactEffect = &c.vortexBurst;
  c.antiMatterData.ImpactEffect = &c.antiMatterFlash;
  std::string error;
  // Without its stamp the blast still damages and pushes; it only cuts no cracks.
  if (!LoadVoxelImage(AntiMatterCracksPath(), c.explosionCracks, error))
    engine::Log::Error("AntiMatter: the crack stamp cannot be read ({}); blasts will cut no cracks", error);

  c.vortexBurst.name = "VortexBurst";
  c.vortexBurst.build = [](engine::SceneObject& r) {
    Burst(r, 2, 0.6f, 35.0f, 2.2f, 40, {0.7f, 0.85f, 1.0f, 1.0f}, {0.3f, 0.4f, 1.0f, 0.0f});
  };
  c.antiMatterFlash.name = "AntiMatterFlash";
  c.antiMatterFlash.build = [](engine::SceneObject& r) {
    Burst(r, 2, 1.1f, 60.0f, 5.0f, 90, {1.0f, 0.75f, 1.0f, 1.0f}, {0.55f, 0.1f, 0.9f, 0.0f});
  };
  c.vortexBolt.name = "VortexBolt";
  // Capturing c by reference binds to the content object, not to the local name, so the function
  // can still be called after registration has returned.
  c.vortexBolt.build = [&c](engine::SceneObject& r) {
    BuildBeam(r, c.vortexBoltData, 1.0f, 1.1f, {0.55f, 0.75f, 1.0f, 1.0f});
  };
  c.aiLaser.name = "AILaser";
  c.aiLaser.build = [&c](engine::SceneObject& r) { BuildBeam(r, c.aiLaserData, 0.0f, 0.8f, {1.0f, 0.25f, 0.2f, 1.0f}); };
  // A jittered cyan bolt, so a generator's answer reads as the machine's own.
  c.machineworldBeam.name = "Machineworld_Beam";
  c.machineworldBeam.build = [&c](engine::SceneObject& r) {
    BuildBeam(r, c.machineworldBeamData, 0.6f, 1.3f, {0.45f, 1.0f, 0.95f, 1.0f});
  };

  c.blackhole.tmpl.name = "Blackhole";
  c.blackhole.type = WeaponType::DEFAULT;
  c.blackhole.data = &c.blackholeData;
  c.blackhole.tmpl.build = [&c](engine::SceneObject& r) {
    r.SetLayer(Layers::Weapon);
    // Not a "Weapon": another black hole must not end it, and ships may be placed over it.
    r.SetTag("Blackhole");
    auto* rb = r.AddComponent<engine::Rigidbody2D>();
    // A kinematic body ignores forces, so the hole stays where it was placed even inside another
    // hole's pull.
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* col = r.AddComponent<engine::CircleCollider2D>();
    col->SetRadius(kBlackholeColliderRadius);
    col->SetIsTrigger(true);
    engine::SceneObject* swirl = Child(r, "Swirl");
    // Starts at nothing because Blackhole::Update sets the scale each frame to 4 times vortexSize,
    // which begins at 0. At a vortexSize of 0.5 the quad below reaches 3 x 4 x 0.5 = 6 units each
    // way.
    swirl->transform().SetLocalScale(glm::vec3(0.0f));
    // Made by the first hole built and shared by those after it, as is the material.
    static const std::shared_ptr<engine::Mesh> quad = Quad(3.0f);
    swirl->AddComponent<engine::MeshFilter>()->SetMesh(quad);
    auto* mr = swirl->AddComponent<engine::MeshRenderer>();
    static const std::shared_ptr<engine::Material> mat =
        SwirlMaterial({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.55f, 0.25f, 1.0f}, 0.3f, -2.5f);
    mr->SetSharedMaterial(mat);
    mr->sortingOrder = 25;
    auto* b = r.AddComponent<Blackhole>();
    b->type = WeaponType::DEFAULT;
    b->data = &c.blackholeData;
    b->vortexEffect = swirl;
    // The pull step finds only what is on these layers. Voxel is left out, so planet chunks there
    // are not pulled; the hole eats them through VoxelExplode instead. PlanetaryShield is needed
    // for the shield to take damage.
    b->layersToOverlap = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Weapon) | Layers::Mask(Layers::VoxelPiece) |
                         Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Creature) |
                         Layers::Mask(Layers::PlanetaryShield);
  };

  c.vortex.tmpl.name = "Vortex";
  c.vortex.type = WeaponType::DEFAULT;
  c.vortex.data = &c.vortexData;
  c.vortex.tmpl.build = [&c](engine::SceneObject& r) {
    r.SetLayer(Layers::Weapon);
    // With this tag a black hole's pull step ends a vortex within its reach.
    r.SetTag("Weapon");
    auto* rb = r.AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* col = r.AddComponent<engine::CircleCollider2D>();
    col->SetRadius(kVortexColliderRadius);
    col->SetIsTrigger(true);
    engine::SceneObject* core = Child(r, "Core");
    static const std::shared_ptr<engine::Mesh> quad = Quad(6.0f);
    core->AddComponent<engine::MeshFilter>()->SetMesh(quad);
    auto* mr = core->AddComponent<engine::MeshRenderer>();
    static const std::shared_ptr<engine::Material> mat =
        SwirlMaterial({0.85f, 0.93f, 1.0f, 1.0f}, {0.35f, 0.55f, 1.0f, 1.0f}, 0.16f, 6.0f);
    mr->SetSharedMaterial(mat);
    mr->sortingOrder = 25;
    engine::SceneObject* sparks = Child(r, "Sparks");
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->main.loop = true;
    ps->main.startLifetime = 0.35f;
    ps->main.startSpeed = 14.0f;
    ps->main.startSpeedRandomness = 0.7f;
    ps->main.startSize = 0.9f;
    ps->main.startColour = engine::Colour{0.7f, 0.85f, 1.0f, 1.0f};
    // At 40 a second, each living 0.35 seconds, about 14 sparks are alive at once.
    ps->emission.rateOverTime = 40.0f;
    ps->shape.radius = 1.5f;
    ps->colourOverLifetime.enabled = true;
    ps->colourOverLifetime.start = engine::Colour{0.8f, 0.9f, 1.0f, 1.0f};
    ps->colourOverLifetime.end = engine::Colour{0.3f, 0.4f, 1.0f, 0.0f};
    ps->sortingOrder = 26;
    auto* v = r.AddComponent<Vortex>();
    v->type = WeaponType::DEFAULT;
    v->data = &c.vortexData;
    v->beamWeapon = &c.vortexBolt;
    v->shotAudio = {"vortex_zap_1", "vortex_zap_2", "vortex_zap_3"};
    // Unlike the black hole's mask, this one takes in Voxel and leaves out Weapon and
    // PlanetaryShield.
    v->attackLayerMask = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece) | Layers::Mask(Layers::Ship) |
                         Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Creature);
  };

  c.antiMatter.tmpl.name = "AntiMatter";
  c.antiMatter.type = WeaponType::DEFAULT;
  c.antiMatter.data = &c.antiMatterData;
  c.antiMatter.tmpl.build = [&c](engine::SceneObject& r) {
    r.SetLayer(Layers::Weapon);
    r.SetTag("Weapon");
    auto* rb = r.AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    // AntiMatter weighs this against what it hits: a heavier body sets off the blast, while one of
    // equal or smaller mass does not stop the shot.
    rb->SetMass(kAntiMatterMass);
    // At its top speed of 300 units a second the shot covers 6 units in a step of 0.02 seconds,
    // enough to jump a thin collider if only end positions were tested.
    rb->SetContinuous(true);
    r.AddComponent<engine::CircleCollider2D>()->SetRadius(kAntiMatterRadius);
    static const std::shared_ptr<engine::Mesh> orb = Orb(kAntiMatterRadius * 1.2f, {0.75f, 0.3f, 1.0f, 1.0f});
    r.AddComponent<engine::MeshFilter>()->SetMesh(orb);
    auto* mr = r.AddComponent<engine::MeshRenderer>();
    mr->SetSharedMaterial(UnlitAdditive());
    mr->sortingOrder = 20;
    auto* t = Child(r, "Trail")->AddComponent<engine::TrailRenderer>();
    t->time = 0.4f;
    t->startWidth = 3.2f;
    t->endWidth = 0.0f;
    t->minVertexDistance = 0.8f;
    t->startColour = engine::Colour{0.95f, 0.55f, 1.0f, 0.9f};
    t->endColour = engine::Colour{0.35f, 0.1f, 0.9f, 0.0f};
    t->sortingOrder = 10;
    engine::SceneObject* ringObject = Child(r, "ShockRing");
    auto* ring = ringObject->AddComponent<engine::LineRenderer>();
    ring->loop = true;
    ring->SetSharedMaterial(BeamMaterial());
    ring->SetWidth(2.5f);
    // Alpha 0 keeps the ring unseen until the blast. DrawShockRing replaces only the alpha, so the
    // tint has to be set here.
    ring->SetColour(engine::Colour{0.85f, 0.55f, 1.0f, 0.0f});
    ring->sortingOrder = 35;
    auto* a = r.AddComponent<AntiMatter>();
    a->type = WeaponType::DEFAULT;
    a->data = &c.antiMatterData;
    a->timeToWaitForRemoval = kAntiMatterLifetime;
    // The picture is lent, not copied, so all shots read the same one; with null the blast skips
    // its stamping.
    a->explosionCracks = c.explosionCracks.empty() ? nullptr : &c.explosionCracks;
    a->blastSound = "antimatter_blast";
    a->sprite = mr;
    a->shockRing = ring;
  };

  menu.selectable.push_back(&c.blackhole);
  menu.selectable.push_back(&c.vortex);
  menu.selectable.push_back(&c.antiMatter);
  return c;
}

}  // namespace Quillon::Weapons
