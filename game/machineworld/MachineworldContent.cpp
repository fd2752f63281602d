/*
 * Builds the machineworld's shield, generator and explosion in code, from meshes and materials to
 * colliders and behaviours. `RegisterMachineworldContent` fills three templates once, whose build
 * callbacks call the helpers above it, and `BuildMachineworld` instantiates the shield and the
 * generator from them. Meshes and materials are kept in function statics, so later instances share
 * them. The generator holds a pointer to the explosion template, which is why the content object
 * must stay alive and in place.
 */
#include "game/foundation/BurstEffect.h"
#include "game/machineworld/MachineworldContent.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/LocalisedGridObstacle.h"
#include "game/foundation/Layers.h"
#include "game/machineworld/MachineworldGenerator.h"
#include "game/machineworld/MachineworldShield.h"

namespace {

constexpr float kTau = 6.2831853f;

// Lays out one centre vertex and 11 rings of 120, 1321 vertices in all. A fan of triangles joins
// the centre to the first ring, and strips of quads join each ring to the next.
std::shared_ptr<engine::Mesh> ShieldMesh() {
  // Rings closer together towards the rim, where hits land and the glow must look round.
  const float radii[] = {0.0f, 18.0f, 34.0f, 47.0f, 57.0f, 65.0f, 71.0f, 75.0f, 78.0f, 80.5f, 83.0f, 86.0f};
  constexpr int segments = 120;
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> c;
  std::vector<int> tris;
  v.push_back({0, 0, 0});
  uv.push_back({0, 0});
  for (size_t ring = 1; ring < std::size(radii); ++ring)
    for (int s = 0; s < segments; ++s) {
      const float a = kTau * static_cast<float>(s) / segments;
      v.push_back({std::cos(a) * radii[ring], std::sin(a) * radii[ring], 0.0f});
      // The coordinates are polar: the first is the distance from the centre as a share of the
      // outer radius, the second the share of a full turn. A shader can read both without working
      // them out from positions.
      uv.push_back({radii[ring] / kShieldOuterRadius, static_cast<float>(s) / segments});
    }
  c.assign(v.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // Index 0 is the centre, so ring 1 starts at 1 and ring 2 at 121. The modulo closes the circle:
  // `at(1, 120)` is `at(1, 0)`.
  auto at = [](size_t ring, int s) { return 1 + static_cast<int>(ring - 1) * segments + (s % segments); };
  for (int s = 0; s < segments; ++s) tris.insert(tris.end(), {0, at(1, s), at(1, s + 1)});
  // Stops one ring short because each pass also uses the ring outside it.
  for (size_t ring = 1; ring + 1 < std::size(radii); ++ring)
    for (int s = 0; s < segments; ++s)
      tris.insert(tris.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)});
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetUVs(uv);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// A flat ring; spun about its own axes under the top-down camera it reads as a gimbal.
std::shared_ptr<engine::Mesh> RingMesh(float inner, float outer, glm::vec4 colour, glm::vec4 shine) {
  constexpr int segments = 48;
  std::vector<glm::vec3> v;
  std::vector<glm::vec4> c;
  std::vector<int> tris;
  for (int s = 0; s < segments; ++s) {
    const float a = kTau * static_cast<float>(s) / segments;
    // Fakes a light from one side: the shine is full at an angle of 0.8 radians and gone on the
    // opposite side.
    const float lit = 0.5f + 0.5f * std::cos(a - 0.8f);
    v.push_back({std::cos(a) * inner, std::sin(a) * inner, 0.0f});
    v.push_back({std::cos(a) * outer, std::sin(a) * outer, 0.0f});
    const glm::vec4 col = colour + (shine - colour) * lit;
    c.push_back(col);
    // Darkens the outer edge to 80 percent. The added 0.2 restores the alpha, so an opaque colour
    // stays at 1.
    c.push_back(col * 0.8f + glm::vec4(0, 0, 0, 0.2f));
    // Each step adds an inner and an outer vertex, so pairs start at even indices. The last step,
    // 47, joins pair 94 back to pair 0.
    const int i = 2 * s, j = 2 * ((s + 1) % segments);
    tris.insert(tris.end(), {i, i + 1, j + 1, i, j + 1, j});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// The generator's core: an octagonal housing with a glowing heart.
std::shared_ptr<engine::Mesh> CoreMesh() {
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{{0.55f, 0.95f, 1.0f, 1.0f}};
  std::vector<int> tris;
  // Appends a disc to the shared arrays. `base` is the index of its own centre vertex, so fans of
  // any size can follow one another without their indices clashing.
  auto fan = [&](int sides, float r, float phase, glm::vec4 inner, glm::vec4 rim, float z) {
    const int base = static_cast<int>(v.size());
    v.push_back({0, 0, z});
    c.push_back(inner);
    for (int s = 0; s < sides; ++s) {
      const float a = kTau * static_cast<float>(s) / sides + phase;
      v.push_back({std::cos(a) * r, std::sin(a) * r, z});
      c.push_back(rim);
      tris.insert(tris.end(), {base, base + 1 + s, base + 1 + (s + 1) % sides});
    }
  };
  // The phase of a sixteenth of a turn puts the corners at 22.5 degrees and onwards, so flat sides
  // face the axes. The small steps in z keep the three discs out of a common plane.
  fan(8, kGeneratorRadius, kTau / 16.0f, {0.32f, 0.34f, 0.38f, 1}, {0.18f, 0.19f, 0.22f, 1}, 0.0f);
  fan(8, kGeneratorRadius * 0.72f, kTau / 16.0f, {0.42f, 0.44f, 0.5f, 1}, {0.25f, 0.27f, 0.3f, 1}, -0.01f);
  fan(24, kGeneratorRadius * 0.42f, 0.0f, {0.85f, 1.0f, 1.0f, 1}, {0.1f, 0.6f, 0.95f, 1}, -0.02f);
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// The generator's core and both its rings draw with this single material, so a change made to it
// shows on all of them, in every generator.
std::shared_ptr<engine::Material> Unlit() {
  static const std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}

// Holds the settings the explosion and the shield's switch-on ring have in common; callers adjust
// the returned system further.
engine::ParticleSystem* Burst(engine::SceneObject& r, int count, float speed, float size, float life,
                              engine::Colour from, engine::Colour to) {
  Quillon::Utilities::BurstStyle style;
  style.count = count;
  style.lifetime = life;
  style.speed = speed;
  style.size = size;
  style.start = from;
  style.end = to;
  style.endSize = 0.1f;
  style.maxParticles = 2000;
  style.sortingOrder = 45;
  return Quillon::Utilities::AddBurst(r, style);
}

void BuildShield(engine::SceneObject& r) {
  r.SetLayer(Layers::PlanetaryShield);
  r.SetTag("MachineworldShield");
  // The collider is the rim only: a band of circles from 74 to 86 units out, so the world
  // inside it (the planet, the generator) never touches its own shield.
  auto* band = r.AddComponent<engine::CustomCollider2D>();
  const float mid = 0.5f * (kShieldInnerRadius + kShieldOuterRadius);
  const float halfWidth = 0.5f * (kShieldOuterRadius - kShieldInnerRadius);
  // With a middle radius of 80 and circles of radius 6, this gives 84 circles about 6 units apart.
  // Neighbours overlap deeply, leaving no gap in the band to slip through.
  const int count = static_cast<int>(std::ceil(kTau * mid / halfWidth));
  std::vector<engine::CustomCollider2D::Circle> circles;
  for (int i = 0; i < count; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(count);
    circles.push_back({{std::cos(a) * mid, std::sin(a) * mid}, halfWidth});
  }
  band->SetCircles(circles);
  static const std::shared_ptr<engine::Mesh> mesh = ShieldMesh();
  r.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* renderer = r.AddComponent<engine::MeshRenderer>();
  // Set up once for all shields, starting with `_Activation` at 0.
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = engine::Material::Create("machineworld_shield");
    m->name = "MachineworldShield";
    m->blend = engine::BlendMode::Additive;
    m->SetFloat("_Activation", 0.0f);
    return m;
  }();
  renderer->SetSharedMaterial(material);
  renderer->sortingOrder = 50;
  auto* grid = r.AddComponent<Quillon::AI::LocalisedGridObstacle>();
  (void)grid;

  engine::SceneObject* ring = engine::SceneObject::Create("SwitchOnParticles");
  ring->transform().SetParent(&r.transform(), false);
  engine::ParticleSystem* ps = Burst(*ring, 700, 9.0f, 2.2f, 1.4f, {0.6f, 0.95f, 1.0f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.0f});
  // The shield component receives this system as `activateParticles`, so it must not burst merely
  // because the shield was created.
  ps->main.playOnAwake = false;
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.radius = MachineworldShield::kChopRadius;

  auto* shield = r.AddComponent<MachineworldShield>();
  shield->shieldColour = engine::ColourGradient({{0.0f, {1.0f, 0.18f, 0.12f, 1.0f}},
                                                 {0.45f, {1.0f, 0.62f, 0.15f, 1.0f}},
                                                 {1.0f, {0.25f, 0.75f, 1.0f, 1.0f}}});
  shield->impactCurve = Quillon::Tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  shield->activateParticles = ps;
  shield->activateSound = "MachineworldShieldActivate";
  shield->downSound = "MachineworldShieldDown";
}

void BuildGenerator(engine::SceneObject& r, const MachineworldContent& content) {
  r.SetLayer(Layers::Obstacle);
  auto* rb = r.AddComponent<engine::Rigidbody2D>();
  // The body is free to move and spin when hit, but without gravity it does not fall across the
  // top-down field.
  rb->SetGravityScale(0.0f);
  rb->SetMass(20.0f);
  rb->SetAngularDrag(0.5f);
  r.AddComponent<engine::CircleCollider2D>()->SetRadius(kGeneratorRadius);
  static const std::shared_ptr<engine::Mesh> core = CoreMesh();
  r.AddComponent<engine::MeshFilter>()->SetMesh(core);
  auto* look = r.AddComponent<engine::MeshRenderer>();
  look->SetSharedMaterial(Unlit());
  look->sortingOrder = 25;
  static const std::shared_ptr<engine::Mesh> inner =
      RingMesh(5.2f, 5.9f, {0.75f, 0.62f, 0.3f, 1.0f}, {1.0f, 0.9f, 0.6f, 1.0f});
  static const std::shared_ptr<engine::Mesh> outer =
      RingMesh(6.6f, 7.3f, {0.4f, 0.55f, 0.7f, 1.0f}, {0.8f, 0.95f, 1.0f, 1.0f});
  auto* generator = r.AddComponent<MachineworldGenerator>();
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* gyro = engine::SceneObject::Create(i == 0 ? "GyroInner" : "GyroOuter");
    gyro->transform().SetParent(&r.transform(), false);
    gyro->AddComponent<engine::MeshFilter>()->SetMesh(i == 0 ? inner : outer);
    auto* gr = gyro->AddComponent<engine::MeshRenderer>();
    gr->SetSharedMaterial(Unlit());
    // The core draws at 25, so orders 26 and 27 put the inner ring over it and the outer ring over
    // both.
    gr->sortingOrder = 26 + i;
    generator->gyros[static_cast<size_t>(i)] = gyro;
  }
  // A pointer to the registered template, not a copy; `content` must therefore outlive the
  // generator.
  generator->destroyEffect = &content.generatorExplosion;
  generator->explodeSound = "MachineworldGeneratorExplode";
}

}  // namespace

// The first call fills the templates and later calls return the same object. Its address never
// changes, so the reference captured by the generator's callback stays valid after this function
// returns.
const MachineworldContent& RegisterMachineworldContent() {
  static std::unique_ptr<MachineworldContent> content;
  if (content) return *content;
  content = std::make_unique<MachineworldContent>();
  MachineworldContent& c = *content;
  c.generatorExplosion.name = "MachineworldGeneratorExplosion";
  c.generatorExplosion.build = [](engine::SceneObject& r) {
    engine::ParticleSystem* ps = Burst(r, 160, 45.0f, 3.2f, 1.6f, {0.7f, 0.95f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.1f, 0.0f});
    // The explosion object removes itself once its particles have finished, so nobody needs to
    // keep track of it.
    ps->main.stopAction = engine::ParticleStopAction::Destroy;
  };
  c.shield.name = "MachineworldShield";
  c.shield.build = [](engine::SceneObject& r) { BuildShield(r); };
  c.generator.name = "MachineworldGenerator";
  c.generator.build = [&c](engine::SceneObject& r) { BuildGenerator(r, c); };
  return c;
}

// Registers the content on first use, so callers need no set-up. A null `parent` is allowed and
// passes no parent transform. If one object cannot be instantiated, its field keeps its initial
// value and the other is still built.
MachineworldInstance BuildMachineworld(engine::SceneObject* parent, glm::vec2 centre, glm::vec2 generatorAt) {
  const MachineworldContent& content = RegisterMachineworldContent();
  engine::Transform* p = parent ? &parent->transform() : nullptr;
  MachineworldInstance out;
  // The identity rotation; the quaternion constructor takes w first.
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  if (engine::SceneObject* s = engine::Instantiate(content.shield, glm::vec3(centre, 0.0f), none, p))
    out.shield = s->GetComponent<MachineworldShield>();
  if (engine::SceneObject* g = engine::Instantiate(content.generator, glm::vec3(generatorAt, 0.0f), none, p))
    out.generator = g->GetComponent<MachineworldGenerator>();
  return out;
}
