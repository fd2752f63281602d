/*
 * Fills a WeaponContent with the data, effects, trails and templates of the projectile weapons.
 * BuildProjectileWeapons loads the data first, then links it to effects and stores builder
 * functions that run later, when a template is built. Those builders and links hold references
 * into the WeaponContent, so it must stay at the same address for as long as they are used. A
 * builder sets up the root's layer and body, then adds colliders, meshes and children, and last
 * the weapon component with its data. Sorting orders stack the parts: trails at 10, bodies and
 * lights from 19 to 22.
 */
#include <cmath>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/ParticleRemoval.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/C4.h"
#include "game/weapons/Energy_Orb.h"
#include "game/weapons/Homing_Missile.h"
#include "game/weapons/Mine.h"
#include "game/weapons/MissileCluster.h"
#include "game/weapons/ProjectileContent.h"
#include "game/weapons/WeaponContent.h"

namespace Quillon::Weapons {

namespace {

using engine::Colour;

// One material serves every user of this function, so changing it on one object would change the
// look of all the others.
std::shared_ptr<engine::Material> Unlit() {
  static std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}
// Kept apart from Unlit because the blend mode belongs to the material: additive drawing here must
// not spread to the solid bodies.
std::shared_ptr<engine::Material> Glow() {
  static std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("unlit");
    mat->blend = engine::BlendMode::Additive;
    return mat;
  }();
  return m;
}

void Draw(engine::SceneObject& o, const std::shared_ptr<engine::Mesh>& mesh, int order, bool glow = false) {
  o.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(glow ? Glow() : Unlit());
  r->sortingOrder = order;
}

// A child drawn with its own mesh (a halo, a light), so one object can mix blend modes.
void DrawChild(engine::SceneObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh, int order,
               bool glow) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetParent(&parent.transform(), false);
  // The child copies the parent's layer as it is now, so WeaponBody has to run on the parent
  // before this.
  o->SetLayer(parent.layer());
  Draw(*o, mesh, order, glow);
}

// Points run counter-clockwise from the +x side of `at`. With n = 6 they lie 60 degrees apart,
// which is how the pod gets its hexagons.
std::vector<glm::vec2> Circle(float r, int n, glm::vec2 at = {0, 0}) {
  std::vector<glm::vec2> out;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(at + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return out;
}

// A child built by `tmpl`'s builder, for parts such as trails that belong to the template.
void BuildChild(engine::SceneObject& parent, const engine::Template& tmpl) {
  engine::SceneObject* o = engine::SceneObject::Create(tmpl.name);
  o->transform().SetParent(&parent.transform(), false);
  // As in DrawChild, the layer is copied once, before the child's own builder runs, so that
  // builder can still override it.
  o->SetLayer(parent.layer());
  tmpl.build(*o);
}

// --- looks ------------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> OrbCore() {
  return FanMesh(24, [](float) { return kOrbRadius * 0.62f; }, {1.0f, 1.0f, 1.0f, 1.0f}, {0.35f, 0.9f, 1.0f, 0.95f});
}
// The sine gives the rim five lobes, between 1.23 and 1.47 times kOrbRadius. The edge colour has
// zero alpha, so the glow fades out with no visible border.
std::shared_ptr<engine::Mesh> OrbHalo() {
  return FanMesh(32, [](float a) { return kOrbRadius * (1.35f + 0.12f * std::sin(a * 5.0f)); },
                 {0.3f, 0.8f, 1.0f, 0.75f}, {0.1f, 0.3f, 1.0f, 0.0f});
}

// The missile points along +x, so the object's right direction is its nose. With L = 2.6 the hull
// runs from x = -1.3 to 0.65 and the nose ends at 1.3; the fins reach 0.95 to each side. Fins come
// first so that the hull covers their roots.
std::shared_ptr<engine::Mesh> MissileBody() {
  const float L = 2.6f, W = 0.5f;
  return ShapesMesh({
      // fins, then the hull, then the nose cone
      {{{-L * 0.5f, 0}, {-L * 0.55f, W * 1.9f}, {-L * 0.2f, W * 0.6f}}, {0.55f, 0.12f, 0.1f, 1}, {0.75f, 0.2f, 0.15f, 1}},
      {{{-L * 0.5f, 0}, {-L * 0.2f, -W * 0.6f}, {-L * 0.55f, -W * 1.9f}}, {0.55f, 0.12f, 0.1f, 1}, {0.75f, 0.2f, 0.15f, 1}},
      {{{-L * 0.5f, -W * 0.5f}, {L * 0.25f, -W * 0.5f}, {L * 0.25f, W * 0.5f}, {-L * 0.5f, W * 0.5f}},
       {0.86f, 0.87f, 0.9f, 1},
       {0.55f, 0.57f, 0.62f, 1}},
      {{{L * 0.25f, -W * 0.5f}, {L * 0.5f, 0}, {L * 0.25f, W * 0.5f}}, {0.95f, 0.3f, 0.2f, 1}, {0.8f, 0.15f, 0.1f, 1}},
  });
}
// Starts at x = -1.25, just inside the hull's end at -1.3. BuildMissile draws it one order below
// the body, so the overlap leaves no gap and does not show.
std::shared_ptr<engine::Mesh> MissileFlame() {
  return ShapesMesh({{{{-1.25f, -0.22f}, {-2.3f, 0.0f}, {-1.25f, 0.22f}}, {1.0f, 0.95f, 0.7f, 1}, {1.0f, 0.45f, 0.1f, 0.4f}}});
}

std::shared_ptr<engine::Mesh> PodMesh() {
  std::vector<MeshShape> shapes;
  shapes.push_back({Circle(2.9f, 6), {0.42f, 0.45f, 0.5f, 1}, {0.22f, 0.24f, 0.28f, 1}});
  shapes.push_back({Circle(2.2f, 6), {0.3f, 0.32f, 0.36f, 1}, {0.36f, 0.39f, 0.44f, 1}});
  // The ring has as many tubes as the pod is told to spawn, since both use kPodMissiles. A tube
  // reaches 1.45 + 0.42 = 1.87 from the middle, just inside the flat sides of the inner hexagon at
  // about 1.91. Changing either radius can push tubes over that edge.
  for (int i = 0; i < kPodMissiles; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kPodMissiles;
    shapes.push_back({Circle(0.42f, 10, glm::vec2(std::cos(a), std::sin(a)) * 1.45f), {1.0f, 0.6f, 0.25f, 1},
                      {0.55f, 0.2f, 0.08f, 1}});
  }
  shapes.push_back({Circle(0.55f, 12), {0.95f, 0.95f, 1.0f, 1}, {0.5f, 0.55f, 0.6f, 1}});
  return ShapesMesh(shapes);
}

std::shared_ptr<engine::Mesh> MineMesh() {
  std::vector<MeshShape> shapes;
  // Spikes round a dark shell, a red core that reads as armed.
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
    // `d` points outwards along the spike and `n` is `d` turned by 90 degrees, used for the
    // spike's half width.
    const glm::vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    // The base sits at 0.8 of the radius and the tip at 1.35. The shell is added after the spikes
    // and covers their bases. The collider uses kMineRadius alone, so the tips stick out beyond
    // it.
    shapes.push_back({{d * kMineRadius * 0.8f + n * 0.32f, d * kMineRadius * 1.35f, d * kMineRadius * 0.8f - n * 0.32f},
                      {0.7f, 0.72f, 0.75f, 1},
                      {0.45f, 0.47f, 0.5f, 1}});
  }
  shapes.push_back({Circle(kMineRadius, 20), {0.32f, 0.33f, 0.36f, 1}, {0.16f, 0.17f, 0.19f, 1}});
  shapes.push_back({Circle(kMineRadius * 0.42f, 14), {1.0f, 0.35f, 0.25f, 1}, {0.7f, 0.05f, 0.05f, 1}});
  return ShapesMesh(shapes);
}
// FanMesh takes a plain function pointer, and a lambda that captures `r` cannot become one, so the
// radius travels through a static. FanMesh calls the rim only while it runs, so the next call may
// overwrite the value without changing meshes already made.
std::shared_ptr<engine::Mesh> RedHalo(float r) {
  static float s_r = 0.0f;
  s_r = r;
  return FanMesh(20, [](float) { return s_r; }, {1.0f, 0.25f, 0.15f, 0.55f}, {1.0f, 0.1f, 0.05f, 0.0f});
}

std::shared_ptr<engine::Mesh> ChargeMesh() {
  // These are half extents. The C4 template sizes its box as 2 by 1.24 times kChargeSize, which is
  // exactly 2w by 2h, so a change to the 0.62 here needs the same change there.
  const float w = kChargeSize, h = kChargeSize * 0.62f;
  return ShapesMesh({
      {{{-w, -h}, {w, -h}, {w, h}, {-w, h}}, {0.62f, 0.6f, 0.42f, 1}, {0.4f, 0.38f, 0.25f, 1}},
      {{{-w * 0.6f, -h}, {-w * 0.42f, -h}, {-w * 0.42f, h}, {-w * 0.6f, h}}, {0.25f, 0.22f, 0.18f, 1}, {0.2f, 0.18f, 0.15f, 1}},
      {{{w * 0.42f, -h}, {w * 0.6f, -h}, {w * 0.6f, h}, {w * 0.42f, h}}, {0.25f, 0.22f, 0.18f, 1}, {0.2f, 0.18f, 0.15f, 1}},
      {{{-w * 0.3f, -h * 0.45f}, {w * 0.3f, -h * 0.45f}, {w * 0.3f, h * 0.45f}, {-w * 0.3f, h * 0.45f}},
       {0.12f, 0.14f, 0.12f, 1},
       {0.08f, 0.1f, 0.08f, 1}},
      {Circle(0.24f, 10, {0.0f, 0.0f}), {1.0f, 0.3f, 0.2f, 1}, {0.8f, 0.05f, 0.05f, 1}},
  });
}

// --- builders ---------------------------------------------------------------------------------

void WeaponBody(engine::SceneObject& root, float mass, bool kinematic) {
  // The layer is set before anything else because child parts copy it from the root.
  root.SetLayer(Layers::Weapon);
  root.SetTag("Weapon");
  auto* rb = root.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(mass);
  // Continuous collision is for the moving bodies, which could otherwise pass through thin things
  // between two steps. The pod, the mine and the charge are kinematic and go without it.
  rb->SetContinuous(!kinematic);
  if (kinematic) rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

// Shared by the homing, pod and AI missiles, which differ in their data and in whether they are
// pooled. `data` is kept as a pointer and must outlive the missile; a null `trail` gives a missile
// without one. WeaponBody must come before the drag line, which uses the rigidbody without a null
// check.
void BuildMissile(engine::SceneObject& r, const WeaponData* data, const engine::Template* trail, bool pooled) {
  if (pooled) r.AddComponent<Poolable>()->initialPoolCapacity = 16;
  WeaponBody(r, 0.25f, false);
  r.GetComponent<engine::Rigidbody2D>()->SetAngularDrag(0.0f);
  r.AddComponent<engine::CircleCollider2D>()->SetRadius(kMissileRadius);
  Draw(r, MissileBody(), 22);
  DrawChild(r, "Flame", MissileFlame(), 21, true);
  if (trail) BuildChild(r, *trail);
  auto* m = r.AddComponent<Homing_Missile>();
  m->type = WeaponType::DEFAULT;
  m->data = data;
  m->timeToWaitForRemoval = kMissileFlight;
}

engine::Template Effect(const char* name, std::vector<BurstLook> bursts, int capacity) {
  // The burst list is captured by value, since the builder runs long after this call has returned.
  // The order is kept too: the first entry lands on the root and the rest become children.
  return engine::Template{name, [bursts, capacity](engine::SceneObject& r) {
                            r.AddComponent<Poolable>()->initialPoolCapacity = capacity;
                            for (const BurstLook& b : bursts) AddEffectBurst(r, "Burst", b);
                          }};
}

}  // namespace

void BuildProjectileWeapons(WeaponContent& c, const std::string& root) {
  c.energyOrbData = LoadWeaponData(root + "/weapons/Energy_Orb.json");
  c.homingMissileData = LoadWeaponData(root + "/weapons/Homing_Missile.json");
  c.podMissileData = LoadWeaponData(root + "/weapons/PodMissile.json");
  c.aiMissileData = LoadWeaponData(root + "/weapons/AIMissile.json");
  c.missileClusterData = LoadWeaponData(root + "/weapons/MissileCluster.json");
  c.mineData = LoadWeaponData(root + "/weapons/Mine.json");
  c.c4Data = LoadWeaponData(root + "/weapons/C4.json");

  // The longest burst goes first: the pool takes the effect back when that one stops.
  c.orbFizzEffect = Effect("OrbFizzEffect",
                           {{26, 24.0f, 0.55f, 1.1f, Colour{0.6f, 0.95f, 1.0f, 1.0f}, Colour{0.1f, 0.3f, 1.0f, 0.0f}},
                            {1, 0.0f, 0.2f, 9.0f, Colour{0.8f, 1.0f, 1.0f, 0.9f}, Colour{0.2f, 0.5f, 1.0f, 0.0f}}},
                           6);
  c.missileHitEffect = Effect("MissileHitEffect",
                              {{22, 20.0f, 0.6f, 1.6f, Colour{1.0f, 0.8f, 0.45f, 1.0f}, Colour{0.5f, 0.15f, 0.05f, 0.0f}},
                               {1, 0.0f, 0.18f, 8.0f, Colour{1.0f, 0.95f, 0.8f, 1.0f}, Colour{1.0f, 0.5f, 0.1f, 0.0f}}},
                              16);
  // Layers from slow to fast: 14 grey particles for 1.6 seconds, then the sparks, one still flash
  // of size 34, and blue sparks. The grey layer must stay first because 1.6 is the longest life
  // here; with the 0.3 second flash first, the effect would be taken back while the others were
  // still flying.
  c.mineBlastEffect = Effect("MineBlastEffect",
                             {{14, 6.0f, 1.6f, 5.0f, Colour{0.55f, 0.5f, 0.48f, 0.7f}, Colour{0.25f, 0.22f, 0.2f, 0.0f}},
                              {48, 45.0f, 0.8f, 2.4f, Colour{1.0f, 0.7f, 0.3f, 1.0f}, Colour{0.7f, 0.15f, 0.05f, 0.0f}},
                              {1, 0.0f, 0.3f, 34.0f, Colour{1.0f, 0.9f, 0.75f, 1.0f}, Colour{1.0f, 0.3f, 0.1f, 0.0f}},
                              {24, 30.0f, 0.5f, 1.2f, Colour{0.6f, 0.85f, 1.0f, 1.0f}, Colour{0.2f, 0.4f, 1.0f, 0.0f}}},
                             4);
  c.chargeBlastEffect = Effect("ChargeBlastEffect",
                               {{18, 8.0f, 2.0f, 7.0f, Colour{0.5f, 0.46f, 0.42f, 0.75f}, Colour{0.2f, 0.18f, 0.16f, 0.0f}},
                                {64, 55.0f, 0.9f, 2.8f, Colour{1.0f, 0.75f, 0.35f, 1.0f}, Colour{0.8f, 0.2f, 0.05f, 0.0f}},
                                {1, 0.0f, 0.35f, 44.0f, Colour{1.0f, 0.95f, 0.8f, 1.0f}, Colour{1.0f, 0.45f, 0.1f, 0.0f}}},
                               6);
  // Not built through Effect, so it has no Poolable. It carries ParticleRemoval instead, with a
  // time of 2 seconds, twice the life of its longer burst.
  c.podBurstEffect.name = "PodBurstEffect";
  c.podBurstEffect.build = [](engine::SceneObject& r) {
    AddEffectBurst(r, "Debris", {40, 30.0f, 1.0f, 1.6f, Colour{1.0f, 0.6f, 0.25f, 1.0f}, Colour{0.4f, 0.15f, 0.05f, 0.0f}});
    AddEffectBurst(r, "Flash", {1, 0.0f, 0.3f, 26.0f, Colour{1.0f, 0.9f, 0.7f, 1.0f}, Colour{1.0f, 0.4f, 0.1f, 0.0f}});
    r.AddComponent<ParticleRemoval>()->removalTime = 2.0f;
  };
  // These links must follow the loads above, because each load replaces the whole data object and
  // would wipe them. The three kinds of missile share one hit effect.
  c.energyOrbData.ImpactEffect = &c.orbFizzEffect;
  c.homingMissileData.ImpactEffect = &c.missileHitEffect;
  c.podMissileData.ImpactEffect = &c.missileHitEffect;
  c.aiMissileData.ImpactEffect = &c.missileHitEffect;
  c.mineData.ImpactEffect = &c.mineBlastEffect;
  c.c4Data.ImpactEffect = &c.chargeBlastEffect;

  c.orbTrail.name = "OrbTrail";
  c.orbTrail.build = [](engine::SceneObject& r) {
    auto* t = r.AddComponent<engine::TrailRenderer>();
    t->time = 0.45f;
    // Tapers from 3.2 to nothing over 0.45 seconds. An orb flying at 40 units a second would draw
    // a tail of about 18 units.
    t->startWidth = 3.2f;
    t->endWidth = 0.0f;
    t->minVertexDistance = 0.6f;
    t->startColour = Colour{0.55f, 0.95f, 1.0f, 0.85f};
    t->endColour = Colour{0.1f, 0.25f, 1.0f, 0.0f};
    t->sortingOrder = 10;
  };
  c.missileTrail.name = "MissileTrail";
  c.missileTrail.build = [](engine::SceneObject& r) {
    auto* t = r.AddComponent<engine::TrailRenderer>();
    t->time = 0.7f;
    t->startWidth = 0.9f;
    // Wider at the end than at the start, so the trail spreads like smoke while it fades to clear
    // grey.
    t->endWidth = 2.2f;
    t->minVertexDistance = 0.5f;
    t->startColour = Colour{1.0f, 0.85f, 0.6f, 0.8f};
    t->endColour = Colour{0.6f, 0.6f, 0.65f, 0.0f};
    t->sortingOrder = 10;
  };

  c.energyOrb.tmpl.name = "Energy_Orb";
  c.energyOrb.type = WeaponType::DEFAULT;
  c.energyOrb.data = &c.energyOrbData;
  // The builder captures the content by reference and looks at orbTrail only when it runs, so
  // later changes to that trail reach orbs built afterwards.
  c.energyOrb.tmpl.build = [&c](engine::SceneObject& r) {
    WeaponBody(r, 1.0f, false);
    auto* col = r.AddComponent<engine::CircleCollider2D>();
    col->SetRadius(kOrbRadius);
    // As a trigger the orb reports contacts but is not pushed back by what it touches.
    col->SetIsTrigger(true);
    DrawChild(r, "Halo", OrbHalo(), 19, true);
    Draw(r, OrbCore(), 20);
    BuildChild(r, c.orbTrail);
    auto* w = r.AddComponent<Energy_Orb>();
    w->type = WeaponType::DEFAULT;
    w->data = &c.energyOrbData;
    w->timeToWaitForRemoval = 2.0f;
  };

  c.homingMissile.tmpl.name = "Homing_Missile";
  c.homingMissile.type = WeaponType::DEFAULT;
  c.homingMissile.data = &c.homingMissileData;
  c.homingMissile.tmpl.build = [&c](engine::SceneObject& r) { BuildMissile(r, &c.homingMissileData, &c.missileTrail, false); };
  // The pod and AI missiles are bare templates with no type or data entry beside them, unlike the
  // homing missile. Both are pooled, with an initial capacity of 16.
  c.podMissile.name = "PodMissile";
  c.podMissile.build = [&c](engine::SceneObject& r) { BuildMissile(r, &c.podMissileData, &c.missileTrail, true); };
  c.aiMissile.name = "AIMissile";
  c.aiMissile.build = [&c](engine::SceneObject& r) { BuildMissile(r, &c.aiMissileData, &c.missileTrail, true); };

  c.missileCluster.tmpl.name = "MissileCluster";
  c.missileCluster.type = WeaponType::DEFAULT;
  c.missileCluster.data = &c.missileClusterData;
  c.missileCluster.tmpl.build = [&c](engine::SceneObject& r) {
    WeaponBody(r, 2.0f, true);
    Draw(r, PodMesh(), 20);
    auto* w = r.AddComponent<MissileCluster>();
    w->type = WeaponType::DEFAULT;
    w->data = &c.missileClusterData;
    // Only the template's address is stored. The pod missile's own data and trail come from its
    // builder, not from the pod.
    w->missile = &c.podMissile;
    w->missilesToSpawn = kPodMissiles;
    w->explodeEffect = &c.podBurstEffect;
  };

  c.mine.tmpl.name = "Mine";
  c.mine.type = WeaponType::DEFAULT;
  c.mine.data = &c.mineData;
  c.mine.tmpl.build = [&c](engine::SceneObject& r) {
    WeaponBody(r, 2.0f, true);
    r.AddComponent<engine::CircleCollider2D>()->SetRadius(kMineRadius);
    // The light lies one order below the mine and is larger than the shell, so it shows as a ring
    // around it. On the charge the light is drawn above the body instead.
    DrawChild(r, "Light", RedHalo(kMineRadius * 1.1f), 19, true);
    Draw(r, MineMesh(), 20);
    auto* w = r.AddComponent<Mine>();
    w->type = WeaponType::DEFAULT;
    w->data = &c.mineData;
  };

  c.c4.tmpl.name = "C4";
  // REMOTE is set on this entry and again on each built component; keep the two the same.
  c.c4.type = WeaponType::REMOTE;
  c.c4.data = &c.c4Data;
  c.c4.tmpl.build = [&c](engine::SceneObject& r) {
    WeaponBody(r, 1.0f, true);
    r.AddComponent<engine::BoxCollider2D>()->SetSize({kChargeSize * 2.0f, kChargeSize * 1.24f});
    DrawChild(r, "Light", RedHalo(0.9f), 21, true);
    Draw(r, ChargeMesh(), 20);
    auto* w = r.AddComponent<C4>();
    w->type = WeaponType::REMOTE;
    w->data = &c.c4Data;
  };
}

}  // namespace Quillon::Weapons
