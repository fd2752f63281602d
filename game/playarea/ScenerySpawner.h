#pragma once
// Decorative scenery scattered once from a mask: every pixel of `spawnTexture` with some alpha
// becomes a copy of one of `elementsToSpawn`, placed so that one pixel covers 500 / 64 world
// units and the texture is centred on the origin, then jittered, turned and scaled at random.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace engine {
class Texture2D;
}

class ScenerySpawner : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Texture2D> spawnTexture;
  std::vector<const engine::Template*> elementsToSpawn;
  bool showUITexture = false;  // editor display only

  // World position (before jitter) of pixel (i, j) of a W × H mask.
  static glm::vec2 PixelPosition(int i, int j, int width, int height);
  // Copies made by the last spawn.
  int spawned() const { return spawned_; }
  void SpawnScenery();

 protected:
  void Start() override { SpawnScenery(); }

 private:
  int spawned_ = 0;
  bool done_ = false;
};
