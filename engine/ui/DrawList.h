#pragma once
// The UI's geometry for one frame, in screen pixels, grouped into batches that share a
// bitmap. Untextured shapes (panels, rounded boxes) join whatever batch is open, so a
// typical screen draws in a handful of calls. Buffers are kept between frames.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ShapeMode : uint8_t { Solid = 0, Textured = 1, Glyph = 2 };

struct UiVertex {
  glm::vec2 position;  // screen pixels, origin bottom left
  glm::vec2 uv;
  glm::vec4 colour;
  glm::vec2 local;     // pixels from the shape's centre, for rounded corners
  glm::vec2 halfSize;  // the shape's half extent in pixels
  float radius;        // corner radius in pixels
  float mode;          // ShapeMode
};

struct UiBatch {
  const Bitmap* bitmap = nullptr;  // null: solid shapes only
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
  }
  // A quad given by four screen corners (bottom left, bottom right, top right, top left).
  void AddQuad(const glm::vec2 corners[4], const Rect& uv, glm::vec4 colour, const Bitmap* bitmap, ShapeMode mode,
               glm::vec2 halfSize = glm::vec2(0.0f), float radius = 0.0f);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiBatch> batches_;
};

}  // namespace engine::ui
