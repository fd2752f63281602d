/*
 * Builds gates and their remains in code. Each template pairs a name with a builder function that
 * dresses an empty root with components, meshes and child objects. A gate's root carries the
 * portal trigger, its two pylons take solid hits and pass the damage to it, and an approach point
 * marks where leaving ships line up. BuildGates assembles a scenario's set under an inactive
 * holder and wakes it last, because the manager reads its children and settings on waking.
 */
#include "game/gates/GateContent.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/Layers.h"
#include "game/gates/BrokenGate.h"
#include "game/gates/Gate.h"
#include "game/gates/GateManager.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Gates {

namespace {

constexpr float kGateTau = 6.2831853f;
constexpr int kGatePortalOrder = 6;
constexpr int kGateFrameOrder = 7;
constexpr glm::vec2 kPylonSize{3.0f, 3.2f};
// 7 + 1.4 = 8.4, so a pylon 3.2 high spans 6.8 to 10.0 from the centre and overlaps the portal's
// rim by 0.2.
constexpr float kPylonOffset = kPortalRadius + 1.4f;

// A pylon's hits reach the gate it holds up: the gate's own collider is the portal's trigger.
class GatePylon : public Damage::Obstacle {
 public:
  engine::Ref<Gate> gate;
  void DamageObject(float amount) override {
    if (Gate* g = gate.get()) g->DamageObject(amount);
  }

 protected:
  // Uses the gate's own damage rule, so hitting a pylon costs the gate what a direct hit would.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override {
    Gate* g = gate.get();
    if (!g || !collision.collider || collision.sceneObject().CompareTag("Blackhole")) return;
    const Weapons::Weapon* w = Weapons::Weapon::Get(&collision.sceneObject());
    if (!w && collision.rigidbody) w = Weapons::Weapon::Get(&collision.rigidbody->sceneObject());
    const float intensity = w && w->data ? w->data->Intensity : 0.0f;
    const glm::vec2 rv = collision.relativeVelocity;
    g->DamageObject(Gate::ContactDamage(std::sqrt(rv.x * rv.x + rv.y * rv.y), engine::Time::deltaTime(),
                                        w ? &intensity : nullptr));
  }
};

std::shared_ptr<engine::Material> GateUnlit() {
  // One material serves both whole and broken frames; their colours come from the mesh vertices.
  static std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}

// The portal: rings from the centre, green = how far out (the shader's swirl and rim).
std::shared_ptr<engine::Mesh> PortalMesh() {
  static std::shared_ptr<engine::Mesh> mesh = [] {
    constexpr int sides = 40, rings = 4;
    // Vertex 0 is the centre; ring r then starts at 1 + (r - 1) * 40, which gives 161 vertices in
    // all. The index arithmetic below depends on this order.
    std::vector<glm::vec3> v{{0, 0, 0}};
    std::vector<glm::vec4> c{{0, 0, 0, 1}};
    std::vector<int> tris;
    for (int r = 1; r <= rings; ++r) {
      const float f = static_cast<float>(r) / rings;
      for (int i = 0; i < sides; ++i) {
        const float a = kGateTau * static_cast<float>(i) / sides;
        // Squashed along x: the ring is seen at a slant, its face towards +x.
        v.push_back({std::cos(a) * kPortalRadius * f * 0.45f, std::sin(a) * kPortalRadius * f, 0});
        // Green climbs in steps of 0.25 from 0 at the centre to 1 at the rim.
        c.push_back({0, f, 0, 1});
      }
    }
    // A fan joins the centre to ring 1; the modulo closes it, so i = 39 gives 0, 40, 1.
    for (int i = 0; i < sides; ++i) tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % sides});
    for (int r = 1; r < rings; ++r) {
      const int a0 = 1 + (r - 1) * sides, b0 = 1 + r * sides;
      for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // Two triangles per cell between neighbouring rings. For r = 1 and i = 39 they are 40, 80,
        // 41 and 40, 41, 1, which closes the band.
        tris.insert(tris.end(), {a0 + i, b0 + i, b0 + j, a0 + i, b0 + j, a0 + j});
      }
    }
    auto m = engine::Mesh::Create();
    m->SetVertices(v);
    m->SetColours(c);
    m->SetTriangles(tris);
    return m;
  }();
  return mesh;
}

// The frame: a ring of plates around the portal and two pylons, lit from the upper left.
std::shared_ptr<engine::Mesh> FrameMesh(bool broken) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec4> c;
  std::vector<int> tris;
  // Corners must come in order around the shape, since both triangles share the diagonal from a to
  // cc.
  auto quad = [&](glm::vec2 a, glm::vec2 b, glm::vec2 cc, glm::vec2 d, glm::vec4 col) {
    const int base = static_cast<int>(v.size());
    for (glm::vec2 p : {a, b, cc, d}) v.push_back({p, 0});
    for (int k = 0; k < 4; ++k) c.push_back(col);
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  constexpr int plates = 20;
  for (int i = 0; i < plates; ++i) {
    // Drops plates 1, 4, 7, 10, 13, 16 and 19, and 8 as well to widen one gap, leaving 12 of 20.
    if (broken && (i % 3 == 1 || i == 7 || i == 8)) continue;
    // Each plate fills 0.08 to 0.92 of its 18 degree slot, about 15 degrees, leaving a gap of
    // nearly 3 to the next.
    const float a0 = kGateTau * (static_cast<float>(i) + 0.08f) / plates;
    const float a1 = kGateTau * (static_cast<float>(i) + 0.92f) / plates;
    const float r0 = kPortalRadius, r1 = kPortalRadius + 0.9f;
    auto at = [](float a, float r) { return glm::vec2(std::cos(a) * r * 0.45f, std::sin(a) * r); };
    // Brightest, 1.0, where the plate's middle lies at 2.2 radians (about 126 degrees, the upper
    // left), and down to 0.2 on the opposite side.
    const float lit = 0.6f + 0.4f * std::cos((a0 + a1) * 0.5f - 2.2f);
    const glm::vec4 col = broken ? glm::vec4(0.32f, 0.28f, 0.26f, 1.0f) * lit
                                 : glm::vec4(0.55f * lit, 0.6f * lit, 0.72f * lit, 1.0f);
    // Alpha is set back to 1, because the broken colour had it multiplied by lit along with the
    // rest.
    quad(at(a0, r0), at(a0, r1), at(a1, r1), at(a1, r0), glm::vec4(glm::vec3(col), 1.0f));
  }
  for (float s : {1.0f, -1.0f}) {
    const glm::vec2 centre(0.0f, s * kPylonOffset);
    const glm::vec2 h = kPylonSize * 0.5f;
    const glm::vec4 body = broken ? glm::vec4(0.25f, 0.22f, 0.2f, 1.0f) : glm::vec4(0.42f, 0.46f, 0.56f, 1.0f);
    quad(centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, -h.y), centre + glm::vec2(h.x, h.y),
         centre + glm::vec2(-h.x, h.y), body);
    // A beacon strip on the front face.
    const glm::vec4 light = broken ? glm::vec4(0.35f, 0.12f, 0.05f, 1.0f) : glm::vec4(0.5f, 0.95f, 1.0f, 1.0f);
    // With half sizes 1.5 and 1.6 the strip runs from x 1.0 to 1.4 and reaches 1.2 above and below
    // the pylon's centre.
    quad(centre + glm::vec2(h.x - 0.5f, -h.y + 0.4f), centre + glm::vec2(h.x - 0.1f, -h.y + 0.4f),
         centre + glm::vec2(h.x - 0.1f, h.y - 0.4f), centre + glm::vec2(h.x - 0.5f, h.y - 0.4f), light);
  }
  auto m = engine::Mesh::Create();
  m->SetVertices(v);
  m->SetColours(c);
  m->SetTriangles(tris);
  return m;
}

engine::MeshRenderer* GateAddMesh(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material, int order) {
  o.AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->sortingOrder = order;
  return r;
}

void BuildGateBody(engine::SceneObject& root) {
  root.SetLayer(Layers::Obstacle);
  root.SetTag("Gate");
  auto* gate = root.AddComponent<Gate>();
  gate->explodeSound = "GateExplode";
  gate->warpIn = "gate_pass";
  gate->destroyedEffect = &BrokenGateTemplate();
  auto* trigger = root.AddComponent<engine::CircleCollider2D>();
  // 7 * 0.8 = 5.6, which stops short of the pylons, whose inner edges lie at 6.8.
  trigger->SetRadius(kPortalRadius * 0.8f);
  trigger->SetIsTrigger(true);
  GateAddMesh(root, FrameMesh(false), GateUnlit(), kGateFrameOrder);
  engine::SceneObject* portal = engine::SceneObject::Create("Portal");
  portal->transform().SetParent(&root.transform(), false);
  static std::shared_ptr<engine::Material> portalMaterial = [] {
    auto m = engine::Material::Create("gate");
    m->blend = engine::BlendMode::Additive;
    m->SetVector("_PortalColour", glm::vec4(0.35f, 0.75f, 1.0f, 0.9f));
    m->SetFloat("_ObjectTravel", -1.0f);
    return m;
  }();
  gate->portalRenderer = GateAddMesh(*portal, PortalMesh(), portalMaterial, kGatePortalOrder);
  for (float s : {1.0f, -1.0f}) {
    engine::SceneObject* pylon = engine::SceneObject::Create("Pylon");
    pylon->SetLayer(Layers::Obstacle);
    pylon->transform().SetParent(&root.transform(), false);
    pylon->transform().SetLocalPosition(glm::vec3(0.0f, s * kPylonOffset, 0.0f));
    pylon->AddComponent<engine::BoxCollider2D>()->SetSize(kPylonSize);
    pylon->AddComponent<GatePylon>()->gate = gate;
  }
  engine::SceneObject* approach = engine::SceneObject::Create("Approach");
  approach->transform().SetParent(&root.transform(), false);
  // Local to the root, so it turns with the gate: a gate at (20, 0) turned 90 degrees gets its
  // approach at (20, 14).
  approach->transform().SetLocalPosition(glm::vec3(kApproachDistance, 0.0f, 0.0f));
  gate->wayPointBeforeEnteringGate = approach;
}

void BuildBrokenGate(engine::SceneObject& root) {
  root.AddComponent<BrokenGate>();
  GateAddMesh(root, FrameMesh(true), GateUnlit(), kGateFrameOrder);
  engine::SceneObject* burst = engine::SceneObject::Create("Explosion");
  burst->transform().SetParent(&root.transform(), false);
  auto* ps = burst->AddComponent<engine::ParticleSystem>();
  ps->main.duration = 0.6f;
  ps->main.loop = false;
  ps->main.startLifetime = 1.4f;
  ps->main.startLifetimeRandomness = 0.5f;
  ps->main.startSpeed = 22.0f;
  ps->main.startSpeedRandomness = 0.7f;
  ps->main.startSize = 1.8f;
  ps->main.startSizeRandomness = 0.5f;
  ps->main.startColour = glm::vec4(0.6f, 0.9f, 1.0f, 1.0f);
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  // Ends the burst's own child object when it has played out; the remains stay.
  ps->main.stopAction = engine::ParticleStopAction::Destroy;
  // No steady stream: all 70 particles come from the single burst at time 0.
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts = {engine::ParticleBurst{0.0f, 70}};
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.radius = kPortalRadius;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = glm::vec4(0.8f, 0.95f, 1.0f, 1.0f);
  ps->colourOverLifetime.end = glm::vec4(1.0f, 0.45f, 0.15f, 0.0f);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.0f;
  ps->sizeOverLifetime.end = 0.2f;
  ps->sortingOrder = 30;
}

}  // namespace

const engine::Template& GateTemplate() {
  static const engine::Template t{"Gate", BuildGateBody};
  return t;
}

const engine::Template& BrokenGateTemplate() {
  // Lives until the program ends, because each gate keeps its address in destroyedEffect.
  static const engine::Template t{"BrokenGate", BuildBrokenGate};
  return t;
}

engine::SceneObject* BuildGates(engine::SceneObject& parent, const GateSetup& setup) {
  engine::SceneObject* holder = engine::SceneObject::Create("Gates");
  // Woken only once it is dressed, so its set-up sees its gates and the battleship settings.
  holder->SetActive(false);
  holder->transform().SetParent(&parent.transform(), false);
  // z is an angle in degrees about the z axis: 0 leaves the portal facing +x, 90 turns it to +y.
  for (const glm::vec3& g : setup.gates)
    engine::Instantiate(GateTemplate(), glm::vec3(g.x, g.y, 0.0f),
                        glm::angleAxis(glm::radians(g.z), glm::vec3(0.0f, 0.0f, 1.0f)), &holder->transform());
  auto* manager = holder->AddComponent<GateManager>();
  manager->battleship = setup.battleship;
  manager->battleshipTimer = setup.battleshipTimer;
  manager->battleshipStart = setup.battleshipStart;
  holder->SetActive(true);
  return holder;
}

}  // namespace Quillon::Gates
