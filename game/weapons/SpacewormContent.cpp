/*
 * Builds the worm's parts in code and ties them together as templates. RegisterSpacewormContent
 * fills one shared content object, whose build callbacks later run BuildHead, BuildPiece or Burst
 * on the object being made. The first two add the physics body, a mesh made by MeshBuilder and the
 * gameplay component, which is handed pointers back into the same content; the content therefore
 * has to outlive whatever was built from it. Meshes and materials are created on first use and
 * shared by later instances.
 */
#include "game/foundation/BurstEffect.h"
#include "game/weapons/SpacewormContent.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/Layers.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/SpacewormBody.h"

namespace Quillon::Weapons {

namespace {

constexpr float kTau = 6.2831853f;

// Worm skin: deep violet on the back, pale along the flanks, with amber plates.
const engine::Colour kSkin{0.36f, 0.24f, 0.52f, 1.0f};
const engine::Colour kFlank{0.62f, 0.50f, 0.72f, 1.0f};
const engine::Colour kPlate{0.80f, 0.52f, 0.22f, 1.0f};

// Collects one mesh out of several shapes. The vertex, UV and colour lists run in parallel and
// must grow together, while tris holds indices into them.
struct MeshBuilder {
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> c;
  std::vector<int> tris;

  // An egg-shaped fan: `front` and `back` half-lengths along x, `half` half-width, the rim
  // `taper` times narrower at the back. UVs map the shape's box, so the shader can shade
  // across the body as across a cylinder.
  void Egg(glm::vec2 centre, float front, float back, float half, float taper, engine::Colour inner,
           engine::Colour rim, float z = 0.0f) {
    constexpr int sides = 28;
    // Indices are counted from here, so a shape added later points at its own vertices and not at
    // those of the first one.
    const int base = static_cast<int>(v.size());
    v.push_back({centre, z});
    uv.push_back({0.5f, 0.5f});
    c.push_back(inner);
    for (int i = 0; i < sides; ++i) {
      const float a = kTau * static_cast<float>(i) / sides;
      const float cx = std::cos(a), sy = std::sin(a);
      const float len = cx >= 0.0f ? front : back;
      // The front keeps the full width and the back narrows in step with the cosine: with a taper
      // of 0.8, at a cosine of -0.5, the width factor is 1 - 0.2 * 0.5 = 0.9.
      const float w = half * (cx >= 0.0f ? 1.0f : 1.0f - (1.0f - taper) * -cx);
      v.push_back({centre.x + cx * len, centre.y + sy * w, z});
      uv.push_back({0.5f + 0.5f * cx, 0.5f + 0.5f * sy});
      c.push_back(rim);
      // The modulo closes the fan: for the last side, i = 27, the third corner wraps round to base
      // + 1, the first rim vertex.
      tris.insert(tris.end(), {base, base + 1 + i, base + 1 + (i + 1) % sides});
    }
  }
  void Disc(glm::vec2 centre, float r, engine::Colour inner, engine::Colour rim, float z) {
    Egg(centre, r, r, r, 1.0f, inner, rim, z);
  }
  std::shared_ptr<engine::Mesh> Build() const {
    auto mesh = engine::Mesh::Create();
    mesh->SetVertices(v);
    mesh->SetUVs(uv);
    mesh->SetColours(c);
    mesh->SetTriangles(tris);
    return mesh;
  }
};

std::shared_ptr<engine::Mesh> HeadMesh() {
  MeshBuilder b;
  b.Egg({0.0f, 0.0f}, 3.0f, 2.6f, kSpacewormHeadRadius, 0.8f, kFlank, kSkin);
  // A crest of plates down the middle and two glowing eyes towards the mouth.
  b.Egg({-0.6f, 0.0f}, 1.4f, 1.6f, 0.7f, 0.6f, kPlate, kPlate * 0.7f, -0.01f);
  b.Disc({1.5f, 1.25f}, 0.45f, {1.0f, 0.85f, 0.35f, 1.0f}, {0.9f, 0.3f, 0.05f, 1.0f}, -0.02f);
  b.Disc({1.5f, -1.25f}, 0.45f, {1.0f, 0.85f, 0.35f, 1.0f}, {0.9f, 0.3f, 0.05f, 1.0f}, -0.02f);
  return b.Build();
}

std::shared_ptr<engine::Mesh> MandibleMesh(float side) {
  MeshBuilder b;
  // A curved pincer from the hinge at the origin, bending towards the middle.
  const engine::Colour root{0.55f, 0.40f, 0.30f, 1.0f}, tip{0.95f, 0.85f, 0.70f, 1.0f};
  const glm::vec3 pts[] = {{0.0f, 0.45f * side, 0.0f}, {0.0f, -0.45f * side, 0.0f}, {1.6f, 0.35f * side, 0.0f},
                           {1.5f, -0.25f * side, 0.0f}, {2.5f, -0.55f * side, 0.0f}};
  for (const glm::vec3& p : pts) {
    b.v.push_back(p);
    b.uv.push_back({0.5f + p.x / 5.0f, 0.5f});
    // Only the last point, at x = 2.5, lies past 2.0 and takes the tip colour; its u comes out as
    // 0.5 + 2.5 / 5 = 1.
    b.c.push_back(p.x > 2.0f ? tip : root);
  }
  b.tris = {0, 1, 2, 1, 3, 2, 2, 3, 4};
  return b.Build();
}

std::shared_ptr<engine::Mesh> BodyMesh(bool tail) {
  MeshBuilder b;
  if (tail) {
    b.Egg({0.0f, 0.0f}, 2.8f, 4.6f, kSpacewormPieceRadius, 0.12f, kFlank, kSkin);
    b.Egg({-0.4f, 0.0f}, 1.0f, 2.2f, 0.55f, 0.3f, kPlate, kPlate * 0.7f, -0.01f);
  } else {
    // Drawn 0.2 wider than the collision circle, which stays at kSpacewormPieceRadius for both
    // kinds of piece.
    b.Egg({0.0f, 0.0f}, 3.0f, 3.0f, kSpacewormPieceRadius + 0.2f, 0.85f, kFlank, kSkin);
    b.Egg({0.0f, 0.0f}, 1.3f, 1.3f, 0.7f, 0.8f, kPlate, kPlate * 0.7f, -0.01f);
  }
  return b.Build();
}

std::shared_ptr<engine::Material> WormMaterial() {
  // Created once and given to heads and pieces alike, so a value set here is the starting value
  // for the whole worm.
  static const std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("spaceworm");
    mat->name = "Spaceworm";
    mat->SetFloat("_Damage", 0.0f);
    return mat;
  }();
  return m;
}

std::shared_ptr<engine::Material> UnlitMaterial() {
  static const std::shared_ptr<engine::Material> m = engine::Material::Create("unlit");
  return m;
}

void AddBody(engine::SceneObject& r, float radius, float mass) {
  r.SetLayer(Layers::Creature);
  auto* rb = r.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(mass);
  rb->SetAngularDrag(1.0f);
  r.AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
}

engine::MeshRenderer* AddLook(engine::SceneObject& r, const std::shared_ptr<engine::Mesh>& mesh, int order) {
  r.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* renderer = r.AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(WormMaterial());
  renderer->sortingOrder = order;
  return renderer;
}

void Burst(engine::SceneObject& r, int count, float speed, float size, float life, engine::Colour from,
           engine::Colour to, bool destroyWhenDone) {
  Utilities::BurstStyle style;
  style.count = count;
  style.lifetime = life;
  style.speed = speed;
  style.speedRandomness = 0.7f;
  style.size = size;
  style.start = from;
  style.end = to;
  style.endSize = 0.2f;
  style.sortingOrder = 40;
  // One argument drives both flags: a death burst starts by itself and removes its object
  // afterwards, while the bite debris passes false, so it neither starts at spawn nor removes
  // itself.
  style.playOnAwake = destroyWhenDone;
  style.destroyWhenDone = destroyWhenDone;
  Utilities::AddBurst(r, style);
}

void BuildPiece(engine::SceneObject& r, const SpacewormContent& content, bool tail) {
  AddBody(r, kSpacewormPieceRadius, 1.5f);
  // Function statics, so both shapes are built with the first piece of either kind and reused by
  // later ones.
  static const std::shared_ptr<engine::Mesh> bodyMesh = BodyMesh(false);
  static const std::shared_ptr<engine::Mesh> tailMesh = BodyMesh(true);
  engine::MeshRenderer* look = AddLook(r, tail ? tailMesh : bodyMesh, 30);
  auto* piece = r.AddComponent<SpacewormBody>();
  piece->spriteRenderer = look;
  piece->destroyEffect = &content.pieceExplosion;
  piece->explodeSound = "SpacewormPieceExplode";
}

void BuildHead(engine::SceneObject& r, const SpacewormContent& content) {
  r.SetTag("Weapon");
  AddBody(r, kSpacewormHeadRadius, 3.0f);
  static const std::shared_ptr<engine::Mesh> head = HeadMesh();
  engine::MeshRenderer* look = AddLook(r, head, 32);

  // Mandibles hinge at the front corners and close towards the middle.
  static const std::shared_ptr<engine::Mesh> left = MandibleMesh(1.0f);
  static const std::shared_ptr<engine::Mesh> right = MandibleMesh(-1.0f);
  engine::SceneObject* jaws[2];
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    engine::SceneObject* jaw = engine::SceneObject::Create(i == 0 ? "MandibleLeft" : "MandibleRight");
    jaw->transform().SetParent(&r.transform(), false);
    jaw->transform().SetLocalPosition({2.2f, 1.1f * side, 0.0f});
    jaw->AddComponent<engine::MeshFilter>()->SetMesh(i == 0 ? left : right);
    auto* jr = jaw->AddComponent<engine::MeshRenderer>();
    jr->SetSharedMaterial(UnlitMaterial());
    jr->sortingOrder = 31;
    jaws[i] = jaw;
  }
  engine::SceneObject* mouth = engine::SceneObject::Create("BitePoint");
  mouth->transform().SetParent(&r.transform(), false);
  // The head's outline ends 3.0 in front of its centre, so the bite point lies one unit clear of
  // it.
  mouth->transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
  engine::SceneObject* anchor = engine::SceneObject::Create("BodyAnchor");
  anchor->transform().SetParent(&r.transform(), false);
  anchor->transform().SetLocalPosition({-2.0f, 0.0f, 0.0f});
  engine::SceneObject* debris = engine::SceneObject::Create("BiteDebris");
  debris->transform().SetParent(&mouth->transform(), false);
  Burst(*debris, 14, 22.0f, 1.1f, 0.6f, {0.75f, 0.62f, 0.48f, 1.0f}, {0.4f, 0.3f, 0.25f, 0.0f}, false);

  // The bite: while "Bite" is on the mandibles snap open and shut; off, they settle closed.
  auto* animator = r.AddComponent<engine::Animator>();
  const engine::Ref<engine::SceneObject> l(jaws[0]), rr(jaws[1]);
  // Phase and opening must persist from one call to the next, so the callback owns them through
  // shared pointers; each head built gets its own pair.
  auto phase = std::make_shared<float>(0.0f);
  auto open = std::make_shared<float>(0.0f);
  animator->Bind("Bite", [l, rr, phase, open](float biting, float dt) {
    *phase += dt * 18.0f;
    // At 18 radians a second the jaws snap a little under three times a second. The target swings
    // between 0 and 1 while biting and rests at 0.15. Each call closes dt * 20 of the gap to it,
    // capped at the whole gap so that a frame longer than 0.05 s cannot overshoot.
    const float target = biting > 0.5f ? 0.5f + 0.5f * std::sin(*phase) : 0.15f;
    *open += (target - *open) * std::min(1.0f, dt * 20.0f);
    // An opening of 0 gives -10 degrees, 1 gives 35 and the resting 0.15 gives -3.25; the right
    // jaw takes the negated angle to mirror the left.
    const float degrees = -10.0f + 45.0f * *open;
    if (l) l->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
    if (rr) rr->transform().SetLocalEulerAngles({0.0f, 0.0f, -degrees});
  });

  auto* worm = r.AddComponent<Spaceworm>();
  worm->data = &content.data;
  worm->animator = animator;
  worm->bitePoint = mouth;
  worm->bodyAnchor = anchor;
  // Read back from the debris object, so the Burst call that sets up its particles has to come
  // before this.
  worm->particles = debris->GetComponent<engine::ParticleSystem>();
  worm->spriteRenderer = look;
  worm->destroyEffect = &content.headExplosion;
  worm->explodeSound = "SpacewormHeadExplode";
  worm->bite = "SpacewormBite";
  worm->snakeBodyObj = &content.body;
  worm->snakeTailObj = &content.tail;
  r.AddComponent<SpacewormHead>();
}

}  // namespace

// The first call decides the tuning: later calls return the same object and ignore their data
// argument.
SpacewormContent& RegisterSpacewormContent(const WeaponData& data) {
  static std::unique_ptr<SpacewormContent> content;
  if (content) return *content;
  content = std::make_unique<SpacewormContent>();
  // The build callbacks capture this reference, so the content must keep its address; the static
  // unique_ptr holds it in one place until the program ends.
  SpacewormContent& c = *content;
  c.data = data;
  c.pieceExplosion.name = "SpacewormPieceExplosion";
  c.pieceExplosion.build = [](engine::SceneObject& r) {
    Burst(r, 40, 26.0f, 1.8f, 0.9f, {0.85f, 0.55f, 1.0f, 1.0f}, {0.9f, 0.35f, 0.1f, 0.0f}, true);
  };
  c.headExplosion.name = "SpacewormHeadExplosion";
  c.headExplosion.build = [](engine::SceneObject& r) {
    Burst(r, 90, 38.0f, 2.6f, 1.3f, {1.0f, 0.8f, 0.45f, 1.0f}, {0.6f, 0.2f, 0.7f, 0.0f}, true);
  };
  c.body.name = "SpacewormBody";
  c.body.build = [&c](engine::SceneObject& r) { BuildPiece(r, c, false); };
  c.tail.name = "SpacewormTail";
  c.tail.build = [&c](engine::SceneObject& r) { BuildPiece(r, c, true); };
  c.worm.tmpl.name = "Spaceworm";
  c.worm.type = WeaponType::CONTROLLABLE;
  c.worm.data = &c.data;
  c.worm.tmpl.build = [&c](engine::SceneObject& r) { BuildHead(r, c); };
  return c;
}

}  // namespace Quillon::Weapons
