#pragma once
// A sprite is a rectangle of a texture with a pivot and a pixels-per-unit scale.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture2D> texture;
  glm::vec4 rect{0.0f};            // x, y, width, height in texture pixels from the bottom-left
  glm::vec2 pivot{0.5f, 0.5f};     // 0..1 over the rect
  float pixelsPerUnit = 100.0f;

  // The whole texture when rect is left empty.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect = glm::vec4(0.0f),
                                        glm::vec2 pivot = glm::vec2(0.5f), float pixelsPerUnit = 100.0f);
  glm::vec2 worldSize() const { return glm::vec2(rect.z, rect.w) / pixelsPerUnit; }
};

}  // namespace engine
