/*
 * Turns a mask into scattered scenery, once per spawner: each visible pixel picks an element at
 * random and places a child copy.
 */
#include "game/playarea/ScenerySpawner.h"

#include "engine/render/Texture.h"

glm::vec2 ScenerySpawner::PixelPosition(int i, int j, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The size cancels out of the step, leaving 500 / 64 = 7.8125 units per pixel. A 64-wide mask
  // runs from -250 to 242.1875; a 128-wide one starts at -500.
  return {(w / 64.0f) * (500.0f / w) * static_cast<float>(i) - (w / 64.0f) * 250.0f,
          (h / 64.0f) * (500.0f / h) * static_cast<float>(j) - (h / 64.0f) * 250.0f};
}

void ScenerySpawner::SpawnScenery() {
  if (done_) return;
  // Set before the checks, so a call without a mask or elements also uses up the one spawn.
  done_ = true;
  const engine::Texture2D* mask = spawnTexture.get();
  if (!mask || elementsToSpawn.empty()) return;
  const int w = mask->width(), h = mask->height();
  // Only the texture's own pixels: beyond the last column and row the mask is transparent
  // (reading them would repeat the edge under clamping, or the far side under wrapping).
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      if (!(mask->GetPixel(i, j).a > 0.0f)) continue;
      // The index relies on the integer range leaving out its upper bound.
      const int pick = engine::Random::Range(0, static_cast<int>(elementsToSpawn.size()));
      const engine::Template* element = elementsToSpawn[static_cast<size_t>(pick)];
      if (!element) continue;
      const glm::vec2 at = PixelPosition(i, j, w, h) + engine::Random::insideUnitCircle() * 5.0f;
      const float degrees = static_cast<float>(engine::Random::Range(-180, 180));
      const glm::quat rot = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
      engine::SceneObject* copy = engine::Instantiate(*element, glm::vec3(at, 0.0f), rot, &transform());
      if (!copy) continue;
      copy->transform().SetLocalScale(glm::vec3(engine::Random::Range(0.7f, 1.3f)));
      ++spawned_;
    }
}
