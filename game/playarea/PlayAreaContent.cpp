/*
 * Builds play-area objects in code: each template pairs a name with a build function that adds
 * components to a fresh object when a copy is made. Outlines and vertex-coloured meshes come from
 * a small seeded generator, and the rock helpers feed one outline to both collider and mesh.
 * Template sets are made on first request, kept in function-local statics and handed out by
 * reference or pointer, so their addresses must stay put. Destruction runs along a chain of such
 * pointers: asteroid to burst, burst to fragments, fragment to dust. The rest finds scenery by
 * name and loads scenery masks under size limits.
 */
#include "game/playarea/PlayAreaContent.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/codec/FileRead.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/foundation/Layers.h"
#include "game/foundation/PlayArea.h"
#include "game/foundation/ParticleRemoval.h"
#include "game/playarea/Asteroid.h"
#include "game/playarea/AsteroidShatter.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/Borders.h"
#include "game/playarea/PlanetKillerBlast.h"
#include "game/playarea/SceneryMotion.h"
#include "game/playarea/ShockRing.h"

namespace {

constexpr float kTau = 6.2831853f;
// Radius, mass, health and fragment count, indexed by the value of AsteroidSize, so the rows must
// keep the enum's order. A fragment count above 6 would overrun AsteroidSet::fragment.
constexpr std::array<AsteroidKind, 3> kKinds{{
    {3.5f, 8.0f, 5.0f, 4},
    {6.0f, 20.0f, 10.0f, 5},
    {10.0f, 50.0f, 20.0f, 6},
}};

// Drawing order, back to front: scenery far behind, then the black hole, bodies above.
constexpr int kSceneryOrder = -600;
// Scenery adds up to 13 to its base order, reaching -587, so it still draws behind the black hole.
constexpr int kBlackHoleOrder = -300;
constexpr int kAsteroidOrder = 5;
constexpr int kEffectOrder = 30;

// A linear congruential generator whose state wraps modulo 2^32. The same seed gives the same
// sequence, so an extra draw anywhere shifts every value drawn after it and changes the shapes.
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not
    // including 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// One material serves every caller, so a change made to it here would show on all rocks and on the
// beacon's core.
std::shared_ptr<engine::Material> Unlit() {
  static std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}
// Kept apart from Unlit() because the blend mode belongs to the material: setting it on the shared
// one would make the rocks glow through each other.
std::shared_ptr<engine::Material> Additive() {
  static std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("unlit");
    mat->blend = engine::BlendMode::Additive;
    return mat;
  }();
  return m;
}

// A lumpy outline around the origin, star-shaped so a fan from the centre fills it.
std::vector<glm::vec2> RockOutline(float radius, uint32_t seed, int sides, float roughness) {
  Lcg r{seed};
  std::vector<glm::vec2> pts;
  const float phase = r.Range(0.0f, kTau);
  for (int i = 0; i < sides; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
    // A three-lobed wave plus noise keeps the factor within 1 ± roughness: 0.22 gives 0.78 to
    // 1.22. Roughness must stay below 1, or a point could cross the centre and the fan would fold
    // over.
    const float lump = 1.0f + roughness * (0.6f * std::sin(3.0f * a + phase) + 0.4f * (r.Next() * 2.0f - 1.0f));
    pts.push_back(glm::vec2(std::cos(a), std::sin(a)) * radius * lump);
  }
  return pts;
}

// The rock's face: lit from the upper left, darker towards the rim, with a few craters.
std::shared_ptr<engine::Mesh> RockMesh(const std::vector<glm::vec2>& outline, glm::vec3 tint, uint32_t seed) {
  // Scrambles the seed so that the shading does not replay the draws that shaped the outline:
  // callers pass the same number to both, and 71 becomes 500 here.
  Lcg r{seed * 7u + 3u};
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{{tint * 1.05f, 1.0f}};
  std::vector<int> tris;
  const glm::vec2 light = glm::normalize(glm::vec2(-0.6f, 0.8f));
  const int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) {
    const glm::vec2 p = outline[static_cast<size_t>(i)];
    v.push_back({p, 0.0f});
    // Ranges from 0.10 facing away from the light to 1.00 facing it, which the next line turns
    // into 0.50 to 0.95 of the tint before noise. The centre's 1.05 stays brighter. A point at the
    // origin cannot be normalised.
    const float lit = 0.55f + 0.45f * glm::dot(glm::normalize(p), light);
    c.push_back({tint * (0.45f + 0.5f * lit) * (0.9f + 0.2f * r.Next()), 1.0f});
    // Vertex 0 is the centre, so outline point i is vertex i + 1; the modulo joins the last point
    // back to the first.
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % n});
  }
  // Craters: small darker fans inside the outline.
  float minR = 1e9f;
  // Craters are sized and placed by the nearest outline point, so on a lumpy rock their far edge
  // reaches at most 0.6 + 0.22 = 0.82 of that distance.
  for (const glm::vec2& p : outline) minR = std::min(minR, glm::length(p));
  for (int k = 0; k < 3; ++k) {
    const float cr = minR * r.Range(0.12f, 0.22f);
    const float ca = r.Range(0.0f, kTau);
    const glm::vec2 at = glm::vec2(std::cos(ca), std::sin(ca)) * minR * r.Range(0.15f, 0.6f);
    // Taken before the crater's centre is added, so it is that centre's index and the rim follows
    // at base + 1.
    const int base = static_cast<int>(v.size());
    v.push_back({at, 0.0f});
    c.push_back({tint * 0.42f, 1.0f});
    constexpr int sides = 8;
    for (int i = 0; i < sides; ++i) {
      const float a = kTau * static_cast<float>(i) / sides;
      v.push_back({at + glm::vec2(std::cos(a), std::sin(a)) * cr, 0.0f});
      // 2.2 radians is about 126 degrees, the direction of the light. The rim on that side stays
      // at 0.6 of the tint and the opposite side rises to 1.0, which makes the crater read as a
      // hollow.
      const float rim = 0.6f + 0.4f * std::max(0.0f, -std::cos(a - 2.2f));
      c.push_back({tint * rim, 1.0f});
      tris.insert(tris.end(), {base, base + 1 + i, base + 1 + (i + 1) % sides});
    }
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// A soft disc: `centre` colour in the middle fading to `rim` at the edge (alpha too).
std::shared_ptr<engine::Mesh> SoftDisc(float radius, glm::vec4 centre, glm::vec4 rim, int sides = 28,
                                       float squash = 1.0f, uint32_t seed = 0, float wobble = 0.0f) {
  Lcg r{seed + 11u};
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{centre};
  std::vector<int> tris;
  for (int i = 0; i < sides; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
    // A wobble of 0.25 puts the rim between 0.75 and 1.25 of the radius. With the default of 0 the
    // draws cancel out and the seed has no effect.
    const float rr = radius * (1.0f + wobble * (r.Next() * 2.0f - 1.0f));
    // Squash flattens the height alone: radius 16 with 0.6 gives a cloud 16 by 9.6 from the centre
    // before wobble.
    v.push_back({std::cos(a) * rr, std::sin(a) * rr * squash, 0});
    c.push_back(rim);
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % sides});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// A ring between two radii, `inner` colour at the inner edge, `outer` at the outer.
std::shared_ptr<engine::Mesh> RingMesh(float r0, float r1, glm::vec4 inner, glm::vec4 outer, int sides = 64) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec4> c;
  std::vector<glm::vec2> uv;
  std::vector<int> tris;
  for (int i = 0; i < sides; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
    const glm::vec2 d(std::cos(a), std::sin(a));
    v.push_back({d * r0, 0});
    v.push_back({d * r1, 0});
    c.push_back(inner);
    c.push_back(outer);
    // The first texture coordinate runs across the band, 0 at the inner edge and 1 at the outer.
    uv.push_back({0.0f, 0.0f});
    uv.push_back({1.0f, 0.0f});
    // Each side adds an inner and then an outer vertex, so side i starts at 2i. With 64 sides the
    // last one, at 126, joins back to 0.
    const int a0 = 2 * i, b0 = 2 * ((i + 1) % sides);
    tris.insert(tris.end(), {a0, a0 + 1, b0 + 1, a0, b0 + 1, b0});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tris);
  return mesh;
}

// Adds the filter and renderer pair that draws one mesh. An object that needs a second mesh gets
// it through a child, as the beacon's core does.
engine::MeshRenderer* AddMesh(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material, int order) {
  o.AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->sortingOrder = order;
  return r;
}

// The parent's layer is not passed on, so callers that need a layer on the child must set it
// themselves.
engine::SceneObject* Child(engine::SceneObject& parent, const char* name, glm::vec2 local = glm::vec2(0.0f)) {
  auto* o = engine::SceneObject::Create(name);
  // False keeps the child's local pose instead of its world pose, so the offset set next is
  // relative to the parent.
  o->transform().SetParent(&parent.transform(), false);
  o->transform().SetLocalPosition(glm::vec3(local, 0.0f));
  return o;
}

glm::vec3 AsteroidTint(AsteroidSize size) {
  switch (size) {
    case AsteroidSize::Small: return {0.62f, 0.56f, 0.50f};
    case AsteroidSize::Medium: return {0.55f, 0.50f, 0.47f};
    default: return {0.50f, 0.46f, 0.44f};
  }
}

// A one-shot burst of dust and sparks that removes its object when the particles are gone.
void AddBurst(engine::SceneObject& root, float size, int count, glm::vec4 colour) {
  auto* ps = root.AddComponent<engine::ParticleSystem>();
  ps->main.duration = 0.5f;
  ps->main.loop = false;
  ps->main.startLifetime = 1.1f;
  ps->main.startLifetimeRandomness = 0.5f;
  // Speed and particle size grow with the burst: size 1.4, a small rock's dust, starts at 9.5, and
  // size 20 at 56.
  ps->main.startSpeed = 6.0f + size * 2.5f;
  ps->main.startSpeedRandomness = 0.7f;
  ps->main.startSize = 0.8f + size * 0.25f;
  ps->main.startSizeRandomness = 0.5f;
  ps->main.startColour = colour;
  // In world space, particles already thrown out do not follow the object if it moves.
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps->main.stopAction = engine::ParticleStopAction::Destroy;
  ps->emission.rateOverTime = 0.0f;
  // With the rate at zero, this single burst at time 0 is all that is emitted.
  ps->emission.bursts = {engine::ParticleBurst{0.0f, count}};
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.radius = size * 0.4f;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = colour;
  // Colour halves while alpha falls to zero, so particles darken as they fade.
  ps->colourOverLifetime.end = glm::vec4(glm::vec3(colour) * 0.5f, 0.0f);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.0f;
  ps->sizeOverLifetime.end = 0.3f;
  ps->sortingOrder = kEffectOrder;
}

// Expects an object without a body or collider yet. The collider and the mesh take the same
// outline, so what is drawn is what can be hit.
void BuildRockBody(engine::SceneObject& root, const std::vector<glm::vec2>& outline, float mass, glm::vec3 tint,
                   uint32_t seed) {
  root.SetLayer(Layers::Obstacle);
  auto* rb = root.AddComponent<engine::Rigidbody2D>();
  // Cancels the physics world's own gravity; without this rocks would fall down the screen.
  rb->SetGravityScale(0.0f);
  rb->SetMass(mass);
  rb->SetAngularDrag(0.05f);
  root.AddComponent<engine::PolygonCollider2D>()->SetPoints(outline);
  AddMesh(root, RockMesh(outline, tint, seed), Unlit(), kAsteroidOrder);
}

// Indexed by size, then by fragment slot. Slots beyond a size's fragment count stay empty. Build
// functions and live asteroids hold pointers into this set, so it must not be copied elsewhere or
// freed.
struct AsteroidSet {
  engine::Template dust[3];       // what a fragment leaves
  engine::Template fragment[3][6];
  engine::Template burst[3];      // the asteroid's destroyed effect, fragments included
  engine::Template asteroid[3];
};

// Built on the first call and deliberately never deleted, so the pointers that asteroids keep in
// destroyedEffect hold until the program ends.
AsteroidSet& Asteroids() {
  static AsteroidSet* set = [] {
    auto* s = new AsteroidSet();
    for (int k = 0; k < 3; ++k) {
      const auto size = static_cast<AsteroidSize>(k);
      const AsteroidKind kind = kKinds[static_cast<size_t>(k)];
      const glm::vec3 tint = AsteroidTint(size);
      s->dust[k].name = "AsteroidDust";
      s->dust[k].build = [kind](engine::SceneObject& r) { AddBurst(r, kind.radius * 0.4f, 14, {0.7f, 0.64f, 0.58f, 0.9f}); };
      for (int f = 0; f < kind.fragments; ++f) {
        // Ten seeds are set aside per size, so with at most 6 fragments no two share one: the last
        // is 1000 + 25.
        const uint32_t seed = 1000u + static_cast<uint32_t>(k * 10 + f);
        // Small enough that neighbours on the burst's ring do not overlap as they are made.
        const float crowd = kind.fragments >= 6 ? 0.9f : 1.0f;
        // For a large rock the biggest neighbours have radii 2.88 and 2.52; with 25 percent lumps
        // they reach 3.6 + 3.15 = 6.75, less than the 7.5 between their centres on the ring.
        const float fr = kind.radius * (0.24f + 0.04f * static_cast<float>(f % 3)) * crowd;
        const auto outline = RockOutline(fr, seed, 7, 0.25f);
        engine::Template& t = s->fragment[k][f];
        t.name = "AsteroidFragment";
        // The outline is captured by value, made once with the set, so each copy of this slot has
        // the same shape. Only the set itself is captured as a pointer.
        t.build = [outline, kind, tint, seed, s, k](engine::SceneObject& r) {
          // Fragments share the rock's mass equally: 8 / 4 = 2 for a small rock, 20 / 5 = 4 for a
          // medium one.
          BuildRockBody(r, outline, kind.mass / static_cast<float>(kind.fragments), tint * 0.9f, seed);
          auto* a = r.AddComponent<Asteroid>();
          a->Health = 1.5f;
          a->explodeSound = "rock_crunch";
          // Dust builds no further rocks, so the breaking up ends with the fragments.
          a->destroyedEffect = &s->dust[k];
          r.AddComponent<AsteroidShatter>();
        };
      }
      s->burst[k].name = "AsteroidBurst";
      s->burst[k].build = [kind, s, k](engine::SceneObject& r) {
        // 40, 50 or 60 particles from small to large.
        AddBurst(r, kind.radius, 40 + 10 * k, {0.95f, 0.78f, 0.52f, 1.0f});
        // The fragments sit where the rock was and fly apart from its centre.
        for (int f = 0; f < kind.fragments; ++f) {
          // The 0.3 turns the ring off the axes: four fragments start at 27 degrees and follow
          // every 90.
          const float a = kTau * (static_cast<float>(f) + 0.3f) / static_cast<float>(kind.fragments);
          const glm::vec2 at = glm::vec2(std::cos(a), std::sin(a)) * kind.radius * 0.75f;
          // Placed relative to the burst, so the ring keeps the position and turn the burst was
          // made with.
          engine::Instantiate(s->fragment[k][f], &r.transform())->transform().SetLocalPosition(glm::vec3(at, 0.0f));
        }
      };
      // Larger rocks get more corners, 12, 14 and 16, so their outline does not look coarser.
      // Seeds 500 to 502 keep clear of the fragments' range.
      const auto outline = RockOutline(kind.radius, 500u + static_cast<uint32_t>(k), 12 + 2 * k, 0.22f);
      s->asteroid[k].name = k == 0 ? "AsteroidSmall" : k == 1 ? "AsteroidMedium" : "AsteroidLarge";
      s->asteroid[k].build = [outline, kind, tint, s, k](engine::SceneObject& r) {
        BuildRockBody(r, outline, kind.mass, tint, 500u + static_cast<uint32_t>(k));
        auto* a = r.AddComponent<Asteroid>();
        a->Health = kind.health;
        a->explodeSound = "asteroid_explode";
        // The burst brings the fragments with it, so whoever spawns this effect needs no knowledge
        // of them.
        a->destroyedEffect = &s->burst[k];
      };
    }
    return s;
  }();
  return *set;
}

// --- scenery ------------------------------------------------------------------------------

struct SceneryElementDef {
  // The key that SceneryElement() searches by; the template carries the same name for the objects
  // made from it.
  std::string name;
  engine::Template tmpl;
};

// The vector is filled once and then left alone: SceneryElement() hands out pointers to its
// entries, and a later push_back could move them.
std::vector<SceneryElementDef>& SceneryElements() {
  static std::vector<SceneryElementDef>* defs = [] {
    auto* d = new std::vector<SceneryElementDef>();
    auto add = [d](const char* name, std::function<void(engine::SceneObject&)> build) {
      SceneryElementDef e;
      e.name = name;
      e.tmpl.name = name;
      e.tmpl.build = std::move(build);
      d->push_back(std::move(e));
    };
    // Far dust: large, faint and slow to follow the camera, so it reads as distant.
    add("DustCloud", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      // A rim with zero alpha lets the additive cloud melt into the background without a visible
      // edge.
      AddMesh(r, SoftDisc(16.0f, {0.34f, 0.27f, 0.5f, 0.24f}, {0.2f, 0.16f, 0.34f, 0.0f}, 24, 0.6f, 3u, 0.25f),
              Additive(), kSceneryOrder);
      r.AddComponent<SceneryMotion>()->parallax = 0.35f;
    });
    add("DustWisp", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      AddMesh(r, SoftDisc(10.0f, {0.2f, 0.32f, 0.46f, 0.24f}, {0.1f, 0.2f, 0.3f, 0.0f}, 20, 0.35f, 5u, 0.3f),
              Additive(), kSceneryOrder + 1);
      r.AddComponent<SceneryMotion>()->parallax = 0.25f;
    });
    // Far rocks: small, dim, drawn behind everything that plays.
    add("FarRock", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      AddMesh(r, RockMesh(RockOutline(1.6f, 71u, 9, 0.3f), {0.24f, 0.22f, 0.26f}, 71u), Unlit(), kSceneryOrder + 10);
      auto* m = r.AddComponent<SceneryMotion>();
      m->parallax = 0.15f;
      m->spin = 4.0f;
    });
    add("FarRockCluster", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      const glm::vec2 at[3] = {{0.0f, 0.0f}, {2.6f, 1.1f}, {-1.7f, 1.9f}};
      for (int i = 0; i < 3; ++i) {
        auto* c = Child(r, "Rock", at[i]);
        c->SetLayer(Layers::IgnoreRaycast);
        // The three rocks shrink in turn: 1.1, 0.85 and 0.6.
        AddMesh(*c, RockMesh(RockOutline(1.1f - 0.25f * static_cast<float>(i), 80u + static_cast<uint32_t>(i), 8, 0.3f),
                             {0.2f, 0.19f, 0.23f}, 80u + static_cast<uint32_t>(i)),
                Unlit(), kSceneryOrder + 9);
      }
      r.AddComponent<SceneryMotion>()->parallax = 0.2f;
    });
    add("Debris", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      // Made afresh for each copy, so all Debris objects have the same layout and differ only in
      // how they are placed.
      Lcg g{91u};
      for (int i = 0; i < 5; ++i) {
        // Braces evaluate left to right, so x is drawn before y and the layout does not depend on
        // the compiler.
        auto* c = Child(r, "Shard", {g.Range(-3.0f, 3.0f), g.Range(-3.0f, 3.0f)});
        c->SetLayer(Layers::IgnoreRaycast);
        AddMesh(*c, RockMesh(RockOutline(g.Range(0.3f, 0.6f), 95u + static_cast<uint32_t>(i), 5, 0.4f), {0.3f, 0.28f, 0.3f},
                             95u + static_cast<uint32_t>(i)),
                Unlit(), kSceneryOrder + 11);
      }
      auto* m = r.AddComponent<SceneryMotion>();
      m->parallax = 0.1f;
      m->spin = -7.0f;
    });
    // A far navigation beacon: a small light that blinks slowly.
    add("Beacon", [](engine::SceneObject& r) {
      r.SetLayer(Layers::IgnoreRaycast);
      AddMesh(r, SoftDisc(2.2f, {1.0f, 0.45f, 0.3f, 0.55f}, {1.0f, 0.2f, 0.1f, 0.0f}, 16), Additive(), kSceneryOrder + 12);
      auto* core = Child(r, "Core");
      core->SetLayer(Layers::IgnoreRaycast);
      AddMesh(*core, SoftDisc(0.35f, {1.0f, 0.9f, 0.8f, 1.0f}, {1.0f, 0.6f, 0.4f, 0.8f}, 10), Unlit(), kSceneryOrder + 13);
      auto* m = r.AddComponent<SceneryMotion>();
      m->parallax = 0.12f;
      // The motion scales the root, so the core, being its child, swells together with the glow.
      m->blinkPeriod = 2.4f;
    });
    return d;
  }();
  return *defs;
}

}  // namespace

// There is no range check: a value cast from outside the three sizes would read past the table.
const AsteroidKind& AsteroidKindOf(AsteroidSize size) { return kKinds[static_cast<size_t>(size)]; }

// The match is exact, including case. On failure `out` keeps its old value, so a caller can set a
// default first.
bool ParseAsteroidSize(std::string_view name, AsteroidSize& out) {
  if (name == "Small") out = AsteroidSize::Small;
  else if (name == "Medium") out = AsteroidSize::Medium;
  else if (name == "Large") out = AsteroidSize::Large;
  else return false;
  return true;
}

namespace PlayAreaContent {

const engine::Template& BorderTemplate() {
  static const engine::Template t = [] {
    engine::Template b;
    b.name = "Border";
    b.build = [](engine::SceneObject& r) {
      r.SetLayer(Layers::Border);
      // A ring of trapezoids from the play area's edge out to kBorderOuterRadius.
      constexpr int kSegments = 48;
      auto* ring = r.AddComponent<engine::PolygonCollider2D>();
      // Paths must exist before SetPath fills them by index.
      ring->SetPathCount(kSegments);
      const float r0 = PlayArea::kRadius, r1 = kBorderOuterRadius;
      for (int i = 0; i < kSegments; ++i) {
        // Each segment spans 7.5 degrees with straight edges, so halfway along, the inner edge
        // lies at cos(3.75°), about 0.998 of the play area's radius.
        const float a0 = kTau * static_cast<float>(i) / kSegments, a1 = kTau * static_cast<float>(i + 1) / kSegments;
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        const glm::vec2 quad[4] = {d0 * r0, d0 * r1, d1 * r1, d1 * r0};
        ring->SetPath(i, quad);
      }
      // A trigger reports overlaps without pushing, so bodies can pass into the ring.
      ring->SetIsTrigger(true);
      r.AddComponent<Borders>();
    };
    return b;
  }();
  return t;
}

const engine::Template& AsteroidTemplate(AsteroidSize size) { return Asteroids().asteroid[static_cast<int>(size)]; }

const engine::Template& BlackHoleTemplate() {
  static const engine::Template t = [] {
    engine::Template b;
    b.name = "BlackHoleSystem";
    b.build = [](engine::SceneObject& r) {
      r.SetTag("Blackhole");
      // Hidden from queries: it blocks neither placement nor the navigation grid.
      r.SetLayer(Layers::IgnoreRaycast);
      // As a trigger the hole lets bodies drift in instead of bouncing off its edge.
      r.AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
      auto* hole = r.AddComponent<BlackHoleSystem>();
      // Hardly felt at the rim, gathering strength towards the wreck radius.
      hole->pullIntensity = Quillon::Tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.4f},
                                                            {0.6f, 0.35f, 1.0f, 1.0f},
                                                            {1.0f, 1.0f, 2.5f, 0.0f}});
      auto* disc = Child(r, "Swirl");
      disc->SetLayer(Layers::IgnoreRaycast);
      // The swirl shader draws the accretion disc and the dark core over a quad of 2 × 90 units.
      auto quad = engine::Mesh::Create();
      constexpr float h = 90.0f;
      quad->SetVertices({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}});
      quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
      quad->SetColours({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
      quad->SetTriangles({0, 1, 2, 0, 2, 3});
      // Created at the first build and then shared by every black hole.
      static std::shared_ptr<engine::Material> swirl = engine::Material::Create("blackhole");
      AddMesh(*disc, quad, swirl, kBlackHoleOrder);
    };
    return b;
  }();
  return t;
}

const engine::Template& PlanetKillerBlastTemplate() {
  static const engine::Template t = [] {
    engine::Template b;
    b.name = "PlanetKillerBlast";
    b.build = [](engine::SceneObject& r) {
      r.AddComponent<PlanetKillerBlast>();
      r.AddComponent<ParticleRemoval>()->removalTime = 8.0f;
      auto* ring = Child(r, "ShockRing");
      // The ring's outer radius is 1, so the scale ShockRing sets is the radius in local units: at
      // 160 the band covers 128 to 160.
      AddMesh(*ring, RingMesh(0.8f, 1.0f, {1.0f, 0.85f, 0.6f, 0.0f}, {1.0f, 0.7f, 0.4f, 1.0f}), Additive(), kEffectOrder);
      auto* shock = ring->AddComponent<ShockRing>();
      shock->endRadius = 160.0f;
      shock->duration = 1.6f;
      auto* inner = Child(r, "Flash");
      AddMesh(*inner, SoftDisc(1.0f, {1.0f, 0.95f, 0.85f, 0.9f}, {1.0f, 0.6f, 0.3f, 0.0f}, 32), Additive(), kEffectOrder + 1);
      auto* flash = inner->AddComponent<ShockRing>();
      flash->endRadius = 70.0f;
      // Half the ring's time, so the flash is gone while the ring is still spreading.
      flash->duration = 0.8f;
      AddBurst(r, 20.0f, 120, {1.0f, 0.8f, 0.5f, 1.0f});
      // AddBurst asks for the object to be destroyed when its particles end, which would take the
      // sound and rings with it. This must come after AddBurst, which adds the particle system.
      if (auto* ps = r.GetComponent<engine::ParticleSystem>()) ps->main.stopAction = engine::ParticleStopAction::None;
    };
    return b;
  }();
  return t;
}

// The returned pointer stays valid for the whole run, so spawners may keep it.
const engine::Template* SceneryElement(std::string_view name) {
  for (const SceneryElementDef& e : SceneryElements())
    if (e.name == name) return &e.tmpl;
  return nullptr;
}

const std::vector<std::string>& SceneryElementNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SceneryElementDef& e : SceneryElements()) n.push_back(e.name);
    return n;
  }();
  return names;
}

std::string GeneratedSceneryFolder() {
  // The environment variable takes precedence over the build folder.
  if (const char* env = std::getenv("VC_GENERATED")) return std::string(env) + "/scenery";
  return std::string(VC_BINARY_DIR) + "/generated/scenery";
}

std::shared_ptr<engine::Texture2D> LoadSceneryMask(const std::string& path) {
  // 4 MiB, far above the 256 KiB that a 256 by 256 mask takes even as raw RGBA.
  constexpr size_t kMaxMaskBytes = 4u << 20;
  auto bytes = engine::codec::ReadFileBytes(path, kMaxMaskBytes);
  if (!bytes) {
    engine::Log::Warn("Scenery mask: {}", bytes.Error());
    return nullptr;
  }
  auto tex = engine::Texture2D::Create(1, 1);
  std::string error;
  // Masks are small: 64 a side covers the play area, 256 is plenty.
  engine::codec::PngLimits limits;
  limits.maxWidth = 256;
  limits.maxHeight = 256;
  // The limits go to the decoder, so a larger picture is refused, logged and returned as null.
  if (!tex->LoadImage(bytes.Value(), &error, limits)) {
    engine::Log::Warn("Scenery mask {}: {}", path, error);
    return nullptr;
  }
  return tex;
}

}  // namespace PlayAreaContent
