/*
 * Builds a fixed scene by creating objects and setting their components' fields; nothing is
 * returned or kept here. The star field draws its random numbers from one generator with a
 * constant seed, in a fixed order, so adding or moving a call to next() changes the stars after
 * it.
 */
#include "engine/render/TestBackground.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void BuildTestBackground() {
  auto* camObject = SceneObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = 10.0f;
  cam->backgroundColour = {0.02f, 0.03f, 0.08f, 1.0f};

  auto starTexture = Texture2D::Create(4, 4);
  starTexture->Fill(colours::white);
  auto star = Sprite::Create(starTexture, {}, {0.5f, 0.5f}, 40.0f);
  // The xorshift state must not be zero, or it would stay zero for ever.
  uint32_t seed = 2463534242u;
  auto next = [&seed] {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    // The top 24 bits over 2^24 give a float from 0 up to but not including 1, with no rounding.
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 200; ++i) {
    auto* s = SceneObject::Create("star");
    // Braces evaluate left to right, so x takes the first number and y the second.
    s->transform().SetPosition({next() * 40.0f - 20.0f, next() * 22.0f - 11.0f, 5.0f});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = star;
    const float b = 0.4f + 0.6f * next();
    sr->colour = {b, b, 0.8f + 0.2f * b, 1.0f};
    sr->sortingOrder = -10;
  }

  // A disc of 64 slices, hot at the centre and cool at the rim.
  constexpr int slices = 64;
  std::vector<glm::vec3> v{{0.0f, 0.0f, 0.0f}};
  std::vector<glm::vec4> c{{1.0f, 0.75f, 0.35f, 1.0f}};
  std::vector<int> t;
  for (int i = 0; i < slices; ++i) {
    const float a = static_cast<float>(i) / slices * 6.2831853f;
    v.emplace_back(std::cos(a) * 5.0f, std::sin(a) * 5.0f, 0.0f);
    c.emplace_back(0.35f, 0.2f + 0.15f * std::sin(a * 3.0f), 0.45f, 1.0f);
    // Vertex 0 is the centre and the rim is 1 to 64; for i = 63 the modulo leads back to vertex 1
    // and closes the disc. The order is clockwise in xy, which faces -z, the camera's side.
    t.insert(t.end(), {0, 1 + (i + 1) % slices, 1 + i});
  }
  auto mesh = Mesh::Create();
  mesh->name = "test planet";
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(t);
  mesh->RecalculateNormals();
  auto* planet = SceneObject::Create("planet");
  planet->AddComponent<MeshFilter>()->mesh = mesh;
  planet->AddComponent<MeshRenderer>();

  auto* ring = SceneObject::Create("orbit")->AddComponent<LineRenderer>();
  std::vector<glm::vec3> ringPoints;
  for (int i = 0; i < 48; ++i) {
    // The last point lies at 352.5 degrees; loop closes the remaining gap.
    const float a = static_cast<float>(i) / 48.0f * 6.2831853f;
    ringPoints.emplace_back(std::cos(a) * 7.5f, std::sin(a) * 3.0f, 0.0f);
  }
  ring->SetPositions(ringPoints);
  ring->loop = true;
  ring->SetWidth(0.12f);
  ring->SetColour({0.5f, 0.8f, 1.0f, 0.6f});
  ring->sortingOrder = 1;

  auto* glowObject = SceneObject::Create("glow");
  // This is the ring's first point, at angle 0.
  glowObject->transform().SetPosition({7.5f, 0.0f, 0.0f});
  auto* glow = glowObject->AddComponent<ParticleSystem>();
  glow->main.startSpeed = 1.0f;
  glow->main.startLifetime = 1.5f;
  glow->main.startSize = 0.6f;
  glow->main.startColour = {1.0f, 0.6f, 0.2f, 1.0f};
  glow->emission.rateOverTime = 30.0f;
  glow->colourOverLifetime.enabled = true;
  glow->sortingOrder = 2;
  glow->randomSeed = 7;
}

}  // namespace engine
