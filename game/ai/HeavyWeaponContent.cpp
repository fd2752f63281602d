/*
 * Turns weapon and hull files into two spawnable weapons, a piloted fighter and a planet killer.
 * RegisterHeavyWeaponContent runs first: it fills one shared content object, replaces an unusable
 * outline or missing fighter hull where it can, and gives each template a build function. Those
 * functions run later, when a template is built, and assemble the object from children, colliders,
 * effects and behaviours. The built objects point back into the content for their data, so it has
 * to outlive them and stay at one address.
 */
#include "game/ai/HeavyWeaponContent.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/ControllableShip.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/PlanetKiller.h"
#include "game/ai/Shield.h"
#include "game/foundation/BurstEffect.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipContent.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/Allegiance.h"
#include "game/weapons/WeaponContent.h"

namespace Quillon::AI {

namespace {

using Weapons::Controllable_Ship;
using Weapons::Controllable_Ship_Beam;
using Weapons::Controllable_Ship_Weapon;
using Weapons::Planet_Killer;
using Weapons::Planet_Killer_Beam;
using Weapons::WeaponType;

// Owned through a pointer so that the content never moves: the build lambdas capture it by
// reference, and ships, shots and the menu hold addresses of its fields. Resetting it while any of
// those exist would leave them dangling.
std::unique_ptr<HeavyWeaponContent> g_heavy;

std::shared_ptr<engine::Material> HeavyMaterial(const char* shader, engine::BlendMode blend) {
  auto m = engine::Material::Create(shader);
  m->blend = blend;
  return m;
}

// Both ships' shields share this one material, which starts with activation 0. It is created on
// the first call, not during static initialisation, so nothing asks for a material before a shield
// is actually built.
std::shared_ptr<engine::Material> HeavyShieldMaterial() {
  static std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("shield");
    mat->name = "PilotShield";
    mat->blend = engine::BlendMode::Additive;
    mat->SetFloat(Shield::kActivation, 0.0f);
    mat->SetColour(Shield::kShieldColour, engine::Colour{0.4f, 0.7f, 1.0f, 1.0f});
    return mat;
  }();
  return m;
}

// The position is set after parenting, so `at` is read in the parent's frame. The returned pointer
// lets callers add components or hang further children on it.
engine::SceneObject* HeavyChild(engine::SceneObject& root, const char* name, glm::vec3 at = glm::vec3(0.0f)) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetParent(&root.transform(), false);
  o->transform().SetLocalPosition(at);
  return o;
}

// A filled polygon (a fan from its first point) in one colour, the centre lighter.
std::shared_ptr<engine::Mesh> HeavyFan(const std::vector<glm::vec2>& outline, engine::Colour rim, engine::Colour centre) {
  // Vertex 0 is the origin, not an outline point, so the outline occupies indices 1 to n. It has
  // to run around the origin for the triangles to fill the shape without overlapping.
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{{centre.r, centre.g, centre.b, centre.a}};
  std::vector<int> tris;
  const int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) {
    v.push_back({outline[static_cast<size_t>(i)], 0});
    c.push_back({rim.r, rim.g, rim.b, rim.a});
    // The modulo closes the fan. With four points the last triangle, i = 3, is 0, 4, 1, joining
    // the last outline point to the first.
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % n});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// Points run counter-clockwise from the positive x axis, and the first is not repeated at the end,
// so users must close the loop themselves. With r = 11.2 and n = 8 the step is 45 degrees and the
// second point is about (7.9, 7.9).
std::vector<glm::vec2> HeavyCircle(float r, int n) {
  std::vector<glm::vec2> out;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return out;
}

// A file that cannot be read and one that cannot be parsed end the same way, with a warning and an
// empty optional. Callers can therefore go straight to their fallback without reporting anything
// again. The read is capped at kMaxMediaFileBytes.
std::optional<engine::codec::Json> HeavyReadJson(const std::string& path) {
  auto bytes = engine::codec::ReadFileBytes(path, engine::codec::kMaxMediaFileBytes);
  if (!bytes) {
    engine::Log::Warn("heavy weapons: {} cannot be read ({})", path, bytes.Error());
    return std::nullopt;
  }
  auto parsed = engine::codec::ParseJson(std::string(bytes.Value().begin(), bytes.Value().end()));
  if (!parsed) {
    engine::Log::Warn("heavy weapons: {}: {}", path, parsed.Error());
    return std::nullopt;
  }
  return parsed.Value();
}

// A missing key or a value that is not an array gives an empty list, which the caller has to
// handle.
std::vector<glm::vec2> HeavyPoints(const engine::codec::Json& j, const char* key) {
  std::vector<glm::vec2> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  // A malformed entry is skipped and does not reject the list: [[1, 2], [3], "x"] yields the
  // single point (1, 2). The result may thus have fewer points than the file, so its length must
  // be checked before it is used as an outline.
  for (const auto& p : *it)
    if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
      out.emplace_back(p[0].get<float>(), p[1].get<float>());
  return out;
}

// The burst is created silent, because most of these effects wait for a weapon or ship to trigger
// them. The impact and explosion templates switch playOnAwake back on. Callers may also override
// the sorting order, as the muzzle flash does.
engine::ParticleSystem* HeavyBurst(engine::SceneObject& r, int count, float speed, float size, float lifetime,
                                   engine::Colour start, engine::Colour end) {
  Utilities::BurstStyle style;
  style.count = count;
  style.lifetime = lifetime;
  style.speed = speed;
  style.size = size;
  style.start = start;
  style.end = end;
  style.sortingOrder = 31;
  style.playOnAwake = false;
  return Utilities::AddBurst(r, style);
}

// `data` may be null, when the fighter has no hull. The shield object and its components are still
// added, but mesh, collider outline and hit points keep their component defaults.
void HeavyShield(engine::SceneObject& root, const ShipData* data) {
  engine::SceneObject* o = HeavyChild(root, "Shield");
  o->SetLayer(Layers::Shield);
  o->SetTag("ShipShield");
  auto* filter = o->AddComponent<engine::MeshFilter>();
  if (data) filter->SetMesh(data->shieldMesh);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(HeavyShieldMaterial());
  r->sortingOrder = 18;
  auto* col = o->AddComponent<engine::PolygonCollider2D>();
  // The collider takes the shield outline itself, not the hull's polygon, so hits land at the
  // shield's edge.
  if (data) col->SetPoints(data->shieldPoints);
  auto* s = o->AddComponent<Shield>();
  if (data) s->shieldHP = data->maxShield;
}

// --- the fighter -----------------------------------------------------------------------------

void BuildFighter(engine::SceneObject& r, HeavyWeaponContent& c) {
  // May be null when neither the fighter's own file nor the shared library supplied a hull. Every
  // use below has to test it.
  const ShipData* hull = c.fighterHull;
  r.SetLayer(Layers::Ship);
  r.SetTag("Player");
  auto* rb = r.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(kShipMass);
  rb->SetDrag(1.0f);
  rb->SetAngularDrag(2.0f);
  // A triangle with its tip at x = 3.4, the same point the laser uses as its nose when there is no
  // hull. Change the two together.
  static const std::vector<glm::vec2> fallback{{3.4f, 0}, {-2.4f, 2.0f}, {-2.4f, -2.0f}};
  r.AddComponent<engine::PolygonCollider2D>()->SetPoints(hull ? hull->polygonPoints : fallback);
  auto* sprite = r.AddComponent<engine::SpriteRenderer>();
  if (hull) sprite->sprite = hull->shipSprite;
  sprite->sortingOrder = 16;
  // The player's side.
  r.AddComponent<Weapons::Allegiance>();

  // A hull that lists no trail points gets the same default pair as a missing hull, so the loop
  // below always makes at least one trail.
  const std::vector<glm::vec2> trailPoints = hull && !hull->trailPoints.empty()
                                                 ? hull->trailPoints
                                                 : std::vector<glm::vec2>{{-2.6f, 0.9f}, {-2.6f, -0.9f}};
  for (glm::vec2 p : trailPoints) {
    auto* t = HeavyChild(r, "Trail", glm::vec3(p, 0.0f))->AddComponent<engine::TrailRenderer>();
    // With a duration of 0 the trail has no length until something raises this value.
    t->time = 0.0f;
    t->startWidth = 0.9f;
    t->endWidth = 0.0f;
    t->minVertexDistance = 0.3f;
    t->startColour = hull ? hull->trailColourStart : engine::Colour{0.4f, 1.0f, 0.9f, 1.0f};
    t->endColour = hull ? hull->trailColourEnd : engine::Colour{0.4f, 1.0f, 0.9f, 0.0f};
    t->sortingOrder = 12;
  }

  engine::SceneObject* muzzle = HeavyChild(r, "MuzzleFlash");
  engine::ParticleSystem* flash = HeavyBurst(*muzzle, 6, 14.0f, 0.8f, 0.15f, {1.0f, 0.95f, 0.6f, 1.0f},
                                             {1.0f, 0.5f, 0.1f, 0.0f});
  // Places the flash just above the hull sprite at 16 and below the shield at 18, in place of the
  // burst default of 31.
  flash->sortingOrder = 17;

  HeavyShield(r, hull);

  // The laser starts at the nose.
  const glm::vec2 nose = hull && !hull->shootPoints.empty() ? hull->shootPoints.front() : glm::vec2(3.4f, 0.0f);
  engine::SceneObject* laser = HeavyChild(r, "Laser", glm::vec3(nose, 0.0f));
  auto* line = laser->AddComponent<engine::LineRenderer>();
  // Static, so all fighters draw their beams with one material; a value set on it would show on
  // each of them.
  static const std::shared_ptr<engine::Material> beamMat = HeavyMaterial("beam", engine::BlendMode::Additive);
  line->SetSharedMaterial(beamMat);
  line->startWidth = 0.9f;
  line->endWidth = 0.6f;
  line->startColour = engine::Colour{0.5f, 1.0f, 0.9f, 1.0f};
  line->endColour = engine::Colour{0.3f, 0.8f, 1.0f, 0.8f};
  line->sortingOrder = 40;
  // A child of the laser, not of the ship, so its local origin is the nose.
  engine::SceneObject* impact = HeavyChild(*laser, "LaserImpact");
  engine::ParticleSystem* sparks =
      HeavyBurst(*impact, 5, 18.0f, 1.1f, 0.3f, {0.7f, 1.0f, 0.95f, 1.0f}, {0.2f, 0.5f, 1.0f, 0.0f});
  auto* beam = laser->AddComponent<Controllable_Ship_Beam>();
  beam->lineRenderer = line;
  beam->impact = sparks;
  beam->intensity = c.laserData.Intensity;

  // Added once the beam and flash exist, since it is handed pointers to both. `data` holds the
  // weapon's figures and `shipData` the hull, which may be null here too.
  auto* ship = r.AddComponent<Controllable_Ship>();
  ship->data = &c.shipData;
  ship->shipData = hull;
  ship->poolableWeapon = &c.shot;
  ship->beam = beam;
  ship->shootEffect = flash;
  ship->destroySound = "explosion_small";
  ship->explodeEffect = &c.shipExplosion;
  // The cannon's muzzles after the nose, fired in turn; a hull without them fires beside the nose.
  if (hull && hull->shootPoints.size() > 1) {
    // Starts at 1 because point 0 is the laser's nose. A hull with three shoot points gives the
    // laser the first and the cannon the other two.
    for (size_t i = 1; i < hull->shootPoints.size(); ++i) ship->shootPoints.emplace_back(hull->shootPoints[i], 0.0f);
  } else {
    // Also reached by a hull with a single shoot point. With the default nose (3.4, 0) the muzzles
    // are (2.4, 1) and (2.4, -1), one unit behind the tip on either side.
    ship->shootPoints = {{nose.x - 1.0f, 1.0f, 0.0f}, {nose.x - 1.0f, -1.0f, 0.0f}};
  }
  r.AddComponent<Weapons::ControllableShipHull>();
  r.AddComponent<Weapons::ControllableShipGateTraveller>();
}

void BuildShot(engine::SceneObject& r, HeavyWeaponContent& c) {
  // Asks for 20 shots up front, so that rapid fire can reuse objects instead of building one for
  // each shot.
  r.AddComponent<Poolable>()->initialPoolCapacity = 20;
  r.SetLayer(Layers::Weapon);
  r.SetTag("Weapon");
  auto* rb = r.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(0.1f);
  // The shot is small and quick. Without continuous detection it could step over a thin collider
  // between two physics steps.
  rb->SetContinuous(true);
  r.AddComponent<engine::CircleCollider2D>()->SetRadius(0.35f);
  // Mesh and material are static because this function runs for many pooled shots; each shot then
  // only refers to the shared pair.
  static const std::shared_ptr<engine::Mesh> bolt =
      HeavyFan({{0.9f, 0}, {0, 0.3f}, {-0.9f, 0}, {0, -0.3f}}, {0.3f, 1.0f, 0.85f, 0.9f}, {1, 1, 1, 1});
  r.AddComponent<engine::MeshFilter>()->SetMesh(bolt);
  auto* mr = r.AddComponent<engine::MeshRenderer>();
  static const std::shared_ptr<engine::Material> glow = HeavyMaterial("unlit", engine::BlendMode::Additive);
  mr->SetSharedMaterial(glow);
  mr->sortingOrder = 22;
  auto* t = HeavyChild(r, "Trail")->AddComponent<engine::TrailRenderer>();
  t->time = 0.12f;
  t->startWidth = 0.5f;
  t->endWidth = 0.0f;
  t->startColour = engine::Colour{0.4f, 1.0f, 0.9f, 0.9f};
  t->endColour = engine::Colour{0.2f, 0.6f, 1.0f, 0.0f};
  t->sortingOrder = 21;
  auto* w = r.AddComponent<Controllable_Ship_Weapon>();
  w->type = WeaponType::DEFAULT;
  // The data also carries the impact effect, which registration attaches after loading, so a shot
  // needs no separate pointer to its spark.
  w->data = &c.shotData;
  w->trail = t;
}

// --- the planet killer -----------------------------------------------------------------------

void BuildKiller(engine::SceneObject& r, HeavyWeaponContent& c) {
  r.SetLayer(Layers::Ship);
  r.SetTag("PlanetKiller");
  auto* rb = r.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(kBattleshipMass);
  rb->SetDrag(1.0f);
  rb->SetAngularDrag(3.0f);
  // Used without a check: registration has already replaced an unusable outline with a circle.
  r.AddComponent<engine::PolygonCollider2D>()->SetPoints(c.killerOutline);
  // One material for the hull and the blades, so the warp takes the whole ship.
  const std::shared_ptr<engine::Material> skin = HeavyMaterial("planet_killer", engine::BlendMode::Alpha);
  auto* hr = r.AddComponent<engine::SpriteRenderer>();
  hr->sprite = c.killerHull.shipSprite;
  // The skin is made anew in each build, unlike the static materials above, so a value set on one
  // ship's skin does not reach another ship.
  hr->SetSharedMaterial(skin);
  hr->sortingOrder = 15;

  // Three blades on a hub: "OpenBlades" slides them out, "SpinSpeed" turns the hub.
  engine::SceneObject* hub = HeavyChild(r, "Blades");
  // Holds the plates, not the pivots they hang from, because only the plates slide.
  std::vector<engine::Ref<engine::SceneObject>> blades;
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject* b = HeavyChild(*hub, "Blade");
    // The pivots stand at 0, 120 and 240 degrees. Since each plate is a child of its pivot, one
    // offset along local x moves all three outwards: at 2.5 units the second plate lies at about
    // (-1.25, 2.17) in the hub's frame.
    b->transform().SetLocalRotation(glm::angleAxis(glm::radians(120.0f * static_cast<float>(i)), glm::vec3(0, 0, 1)));
    engine::SceneObject* plate = HeavyChild(*b, "Plate");
    auto* br = plate->AddComponent<engine::SpriteRenderer>();
    br->sprite = c.killerBladeSprite;
    br->SetSharedMaterial(skin);
    br->sortingOrder = 14;
    blades.push_back(plate);
  }
  auto* animator = r.AddComponent<engine::Animator>();
  engine::Ref<engine::SceneObject> hubRef = hub;
  // Lives on the heap so that the value persists between calls and is shared by any copy of the
  // lambda. Each ship built gets its own.
  auto open = std::make_shared<float>(0.0f);
  // Each call covers dt * 3 of the remaining gap, so the blades ease into place: from 0 towards 1
  // with dt = 0.02 the steps give 0.06, then about 0.116. The clamp stops a frame longer than a
  // third of a second from overshooting.
  animator->Bind(Planet_Killer::kOpenBlades, [blades, open](float wanted, float dt) {
    *open += (wanted - *open) * std::clamp(dt * 3.0f, 0.0f, 1.0f);
    for (const auto& b : blades)
      if (b) b->transform().SetLocalPosition(glm::vec3(2.5f * *open, 0.0f, 0.0f));
  });
  auto angle = std::make_shared<float>(0.0f);
  // Speed 1 is 240 degrees per second, a full turn in 1.5 seconds; dt = 0.02 adds 4.8 degrees. The
  // remainder keeps the angle below 360 in size, so it does not lose float precision over a long
  // spin.
  animator->Bind(Planet_Killer::kSpinSpeed, [hubRef, angle](float speed, float dt) {
    *angle = std::fmod(*angle + speed * 240.0f * dt, 360.0f);
    if (engine::SceneObject* h = hubRef.get())
      h->transform().SetLocalRotation(glm::angleAxis(glm::radians(*angle), glm::vec3(0, 0, 1)));
  });

  HeavyShield(r, &c.killerHull);

  // The beam: a stream of hot particles from the nose that collide with what they reach.
  // Its particles start beyond its own shield, so they never strike the ship that fires them.
  engine::SceneObject* beamObject = HeavyChild(r, "Beam", glm::vec3(kPlanetKillerShieldRadius + 1.5f, 0.0f, 0.0f));
  auto* ps = beamObject->AddComponent<engine::ParticleSystem>();
  ps->main.loop = true;
  ps->main.playOnAwake = false;
  // Lifetime times speed sets the beam's reach: 1.1 * 110 is about 121 units from the muzzle,
  // before the speed randomness. Changing either one changes the range as well as the look.
  ps->main.startLifetime = 1.1f;
  ps->main.startSpeed = 110.0f;
  ps->main.startSpeedRandomness = 0.1f;
  ps->main.startSize = 4.0f;
  ps->main.startSizeRandomness = 0.4f;
  ps->main.startColour = engine::Colour{1.0f, 0.55f, 0.3f, 1.0f};
  // In world space, particles already emitted fly straight on when the ship turns, so the stream
  // bends instead of swinging like a rigid rod.
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps->emission.rateOverTime = 160.0f;
  ps->shape.shape = engine::ParticleShape::Cone;
  ps->shape.angle = 3.0f;
  ps->shape.radius = 0.4f;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = engine::Colour{1.0f, 0.85f, 0.6f, 1.0f};
  ps->colourOverLifetime.end = engine::Colour{1.0f, 0.2f, 0.1f, 0.0f};
  ps->collision.enabled = true;
  // Layers absent from this mask are passed through; Layers::Weapon is one, so shots do not stop
  // the beam.
  ps->collision.collidesWith = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece) |
                               Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Shield) |
                               Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::PlanetaryShield);
  ps->sortingOrder = 35;
  engine::SceneObject* impactObject = HeavyChild(*beamObject, "BeamImpact");
  engine::ParticleSystem* impact =
      HeavyBurst(*impactObject, 14, 25.0f, 2.0f, 0.5f, {1.0f, 0.8f, 0.5f, 1.0f}, {0.8f, 0.2f, 0.05f, 0.0f});
  auto* beam = beamObject->AddComponent<Planet_Killer_Beam>();
  beam->impact = impact;

  engine::SceneObject* warpObject = HeavyChild(r, "Warp");
  engine::ParticleSystem* warp =
      HeavyBurst(*warpObject, 60, 30.0f, 1.6f, 0.8f, {0.6f, 0.85f, 1.0f, 1.0f}, {0.3f, 0.4f, 1.0f, 0.0f});
  // Widens the emitter from the burst's default to the ship's radius, so the warp particles start
  // across the whole ship.
  warp->shape.radius = kPlanetKillerRadius;

  // Comes last because it is given the beam stream, warp burst, animator and hull renderer made
  // above. The stream loops but does not play on awake, so it stays off until started.
  auto* k = r.AddComponent<Planet_Killer>();
  k->data = &c.killerData;
  k->shipData = &c.killerHull;
  k->shootEffect = ps;
  k->warpEffect = warp;
  k->animator = animator;
  k->rend = hr;
  r.AddComponent<Weapons::PlanetKillerHull>();
  r.AddComponent<ObjectIndicator>()->weaponIcon = "planet_killer";
}

}  // namespace

// Null until RegisterHeavyWeaponContent has run for the first time.
HeavyWeaponContent* HeavyWeapons() { return g_heavy.get(); }

HeavyWeaponContent& RegisterHeavyWeaponContent(Weapons::WeaponContent& menu, const std::string& assetRoot) {
  // Later calls return the existing content and ignore both arguments, so the weapons are not
  // appended twice and a different asset root has no effect.
  if (g_heavy) return *g_heavy;
  g_heavy = std::make_unique<HeavyWeaponContent>();
  HeavyWeaponContent& c = *g_heavy;
  const std::string root = assetRoot.empty() ? engine::Shader::assetRoot() : assetRoot;
  c.shipData = Weapons::LoadWeaponData(root + "/weapons/Controllable_Ship.json");
  c.shotData = Weapons::LoadWeaponData(root + "/weapons/ControllableShipWeapon.json");
  c.laserData = Weapons::LoadWeaponData(root + "/weapons/ControllableShipBeam.json");
  c.killerData = Weapons::LoadWeaponData(root + "/weapons/Planet_Killer.json");
  // Must follow the load, whose assignment replaces the whole structure and would wipe the
  // pointer. Only the address is taken, so the template may be filled in further down.
  c.shotData.ImpactEffect = &c.shotImpact;
  const ShipContent& ships = RegisterShipContent();
  const std::string hulls = root + "/weapons/hulls/";
  if (auto j = HeavyReadJson(hulls + "controllable_ship.json"))
    c.fighterHull = c.hullLibrary.AddShipData(*j, hulls + "controllable_ship.json", GeneratedShipFolder());
  // Reached when the file is missing, unparsable or yields no hull. If this lookup fails as well,
  // the pointer stays null and BuildFighter uses its built-in shapes.
  if (!c.fighterHull) c.fighterHull = ShipLibrary::Shared().FindShipData("Warden Lancer");
  if (!c.fighterHull) engine::Log::Warn("Controllable_Ship: the hull \"Warden Lancer\" is missing; the fighter flies bare");
  if (auto j = HeavyReadJson(hulls + "planet_killer_hull.json")) {
    c.killerOutline = HeavyPoints(*j, "polygonPoints");
    c.killerHull.shipSpriteName = j->value("shipSprite", std::string());
    c.killerHull.shipSprite = LoadGeneratedShipSprite(c.killerHull.shipSpriteName, "Planet_Killer");
  }
  if (!IsUsableOutline(c.killerOutline)) c.killerOutline = HeavyCircle(kPlanetKillerRadius * 0.7f, 8);
  if (auto j = HeavyReadJson(hulls + "planet_killer_blade.json"))
    c.killerBladeSprite = LoadGeneratedShipSprite(j->value("shipSprite", std::string()), "Planet_Killer");

  c.killerHull.name = "Planet Killer";
  // Set before the mesh, which is built from these same points, so the visible shield and its
  // collider agree. The radius is 18.5, with a point every 15 degrees.
  c.killerHull.shieldPoints = HeavyCircle(kPlanetKillerShieldRadius, 24);
  c.killerHull.shieldMesh = BuildShieldMesh(c.killerHull.shieldPoints);
  c.killerHull.shieldColour = engine::Colour{1.0f, 0.45f, 0.35f, 0.9f};
  c.killerHull.maxShield = 300.0f;
  c.killerHull.maxHealth = 100.0f;
  c.killerHull.destroyedEffect = &ships.battleshipExplosion;

  c.shotImpact.name = "ControllableShipShotImpact";
  c.shotImpact.build = [](engine::SceneObject& r) {
    r.AddComponent<Poolable>()->initialPoolCapacity = 6;
    // HeavyBurst leaves playOnAwake off; turning it on lets the spark play without anyone
    // triggering it.
    HeavyBurst(r, 10, 16.0f, 0.9f, 0.3f, {0.7f, 1.0f, 0.95f, 1.0f}, {0.2f, 0.5f, 1.0f, 0.0f})->main.playOnAwake = true;
  };
  c.shipExplosion.name = "ControllableShipExplosion";
  c.shipExplosion.build = [](engine::SceneObject& r) {
    r.AddComponent<Poolable>()->initialPoolCapacity = 1;
    HeavyBurst(r, 80, 26.0f, 2.8f, 1.0f, {1.0f, 0.9f, 0.6f, 1.0f}, {0.6f, 0.15f, 0.05f, 0.0f})->main.playOnAwake = true;
  };
  c.shot.name = "Controllable_Ship_Weapon";
  // Captures the content by reference, as the two builders below do; the reference stays good
  // because g_heavy owns the object.
  c.shot.build = [&c](engine::SceneObject& r) { BuildShot(r, c); };

  c.controllableShip.tmpl.name = "Controllable_Ship";
  c.controllableShip.type = WeaponType::CONTROLLABLE;
  c.controllableShip.data = &c.shipData;
  c.controllableShip.tmpl.build = [&c](engine::SceneObject& r) { BuildFighter(r, c); };

  c.planetKiller.tmpl.name = "Planet_Killer";
  c.planetKiller.type = WeaponType::DEFAULT;
  c.planetKiller.data = &c.killerData;
  c.planetKiller.tmpl.build = [&c](engine::SceneObject& r) { BuildKiller(r, c); };

  // The menu stores addresses, not copies, so these templates must live as long as it does.
  menu.selectable.push_back(&c.controllableShip);
  menu.selectable.push_back(&c.planetKiller);
  return c;
}

}  // namespace Quillon::AI
