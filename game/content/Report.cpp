#include "game/content/Report.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/playarea/Asteroid.h"
#include "game/playarea/AsteroidShatter.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/Borders.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {
using engine::codec::Json;

Json Vec2(glm::vec2 v) { return Json::array({v.x, v.y}); }

// FNV-1a over the density bits: two runs of one script must give one value.
std::uint64_t DensityHash(const std::vector<float>& density) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : density) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    for (int b = 0; b < 4; ++b) {
      h ^= (u >> (8 * b)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}
// Asteroids (whole rocks and fragments), the border and the black holes.
Json PlayAreaReport() {
  Json area = Json::object();
  area["borderRadius"] = Borders::instance ? Borders::instance->totalBorderSize() : 0.0f;
  Json rocks = Json::array();
  int fragments = 0;
  if (engine::Engine::Exists()) {
    std::vector<Asteroid*> found;
    engine::Engine::Get().FindObjectsOfType(found);
    for (Asteroid* a : found) {
      if (a->sceneObject().pendingDestroy() || a->destroyed()) continue;
      const bool fragment = a->GetComponent<AsteroidShatter>() != nullptr;
      if (fragment) {
        ++fragments;
        continue;
      }
      const glm::vec3 p = a->transform().position();
      rocks.push_back({{"name", a->name()}, {"health", a->Health}, {"position", Vec2(glm::vec2(p))},
                       {"distance", glm::length(glm::vec2(p))}});
    }
    Json holes = Json::array();
    std::vector<BlackHoleSystem*> bh;
    engine::Engine::Get().FindObjectsOfType(bh);
    for (BlackHoleSystem* h : bh)
      holes.push_back({{"position", Vec2(glm::vec2(h->transform().position()))}, {"wrecked", h->wrecked()}});
    area["blackHoles"] = std::move(holes);
  }
  area["asteroids"] = std::move(rocks);
  area["fragments"] = fragments;
  return area;
}
}  // namespace

Json BuildReport() {
  Json report = Json::object();
  report["frame"] = engine::Time::frameCount();
  report["time"] = engine::Time::time();
  Json bodies = Json::array();
  if (engine::Engine::Exists()) {
    std::vector<VoxelSpawner*> spawners;
    engine::Engine::Get().FindObjectsOfType(spawners);
    for (VoxelSpawner* s : spawners) {
      const VoxelGrid& g = s->grid;
      double sum = 0.0;
      for (float d : g.density) sum += d;
      Json body = {{"name", s->objectName},
                   {"grid", Json::array({g.sizeX + 1, g.sizeY + 1})},
                   {"densitySum", sum},
                   {"densityHash", std::to_string(DensityHash(g.density))}};
      Json chunks = Json::array();
      std::vector<VoxelObject*> found;
      s->sceneObject().GetComponentsInChildren(found);
      for (VoxelObject* c : found) {
        if (c->sceneObject().pendingDestroy() || c->core().destroyRequested) continue;
        const VoxelChunk& core = c->core();
        const glm::vec3 p = c->transform().position();
        engine::Rigidbody2D* rb = c->rb.get();
        chunks.push_back({{"object", c->sceneObject().name()},
                          {"number", core.objectIndex},
                          {"ownedPoints", core.totalDensity},
                          {"vertices", core.meshVertices.size()},
                          {"triangles", core.meshTriangles.size() / 3},
                          {"colliderCircles", core.shapes.size()},
                          {"layer", c->sceneObject().layer()},
                          {"position", Vec2(glm::vec2(p.x, p.y))},
                          {"velocity", Vec2(rb ? rb->velocity() : glm::vec2(0.0f))},
                          {"mass", rb ? rb->mass() : 0.0f}});
      }
      body["chunks"] = std::move(chunks);
      bodies.push_back(std::move(body));
    }
  }
  report["bodies"] = std::move(bodies);
  report["playArea"] = PlayAreaReport();
  return report;
}

bool WriteReport(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    engine::Log::Error("report: cannot write {}", path);
    return false;
  }
  out << engine::codec::DumpJson(BuildReport(), 2) << '\n';
  return static_cast<bool>(out);
}
