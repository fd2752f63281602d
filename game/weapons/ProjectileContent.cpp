/*
 * Turns lists of points and colours into vertex-coloured meshes, and particle settings into
 * one-shot emitters. FanMesh makes one round shape; ShapesMesh packs several outlines into one
 * mesh, so a whole picture needs a single renderer. AddEffectBurst may be called repeatedly on one
 * root, and each call adds another layer to the same effect.
 */
#include "game/weapons/ProjectileContent.h"

#include <cmath>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace Quillon::Weapons {

// Vertex 0 is the centre and the rim takes 1 to `sides`. The modulo closes the fan: with 4 sides
// the last triangle is 0, 4, 1.
std::shared_ptr<engine::Mesh> FanMesh(int sides, float (*rim)(float angle), glm::vec4 centre, glm::vec4 edge) {
  std::vector<glm::vec3> v{{0, 0, 0}};
  std::vector<glm::vec4> c{centre};
  std::vector<int> tris;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    const float r = rim(a);
    v.push_back({std::cos(a) * r, std::sin(a) * r, 0});
    c.push_back(edge);
    tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % sides});
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

std::shared_ptr<engine::Mesh> ShapesMesh(const std::vector<MeshShape>& shapes) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec4> c;
  std::vector<int> tris;
  for (const MeshShape& s : shapes) {
    if (s.outline.size() < 3) continue;
    glm::vec2 mid(0.0f);
    for (glm::vec2 p : s.outline) mid += p;
    mid /= static_cast<float>(s.outline.size());
    // Indices count from the vertices already stored. After a triangle, which uses 0 to 3, a
    // square gets base 4 and rim 5 to 8.
    const int base = static_cast<int>(v.size());
    v.push_back({mid, 0});
    c.push_back(s.centre);
    const int n = static_cast<int>(s.outline.size());
    for (int i = 0; i < n; ++i) {
      v.push_back({s.outline[static_cast<size_t>(i)], 0});
      c.push_back(s.edge);
      tris.insert(tris.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
    }
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

void AddEffectBurst(engine::SceneObject& root, const char* name, const BurstLook& look, int sortingOrder) {
  engine::SceneObject* o = &root;
  // The first burst sits on the root, where the pool watches for its end; others are children.
  if (root.GetComponent<engine::ParticleSystem>()) {
    o = engine::SceneObject::Create(name);
    o->transform().SetParent(&root.transform(), false);
  }
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->main.duration = look.life;
  ps->main.loop = false;
  ps->main.startLifetime = look.life;
  ps->main.startLifetimeRandomness = 0.3f;
  ps->main.startSpeed = look.speed;
  ps->main.startSpeedRandomness = 0.6f;
  ps->main.startSize = look.size;
  ps->main.startSizeRandomness = 0.4f;
  ps->main.startColour = look.from;
  // World space leaves the particles where they flew, even if the emitter's object moves
  // afterwards.
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  // No steady stream: the single burst at time zero emits everything, so `count` is the whole
  // number of particles.
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts = {engine::ParticleBurst{0.0f, look.count}};
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.arc = look.spread;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = look.from;
  ps->colourOverLifetime.end = look.to;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.0f;
  // Particles shrink to a quarter, so a size of 1.6 ends at 0.4 before the random spread.
  ps->sizeOverLifetime.end = 0.25f;
  ps->sortingOrder = sortingOrder;
}

}  // namespace Quillon::Weapons
