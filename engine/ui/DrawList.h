#pragma once
// The UI's geometry for one frame, in screen pixels, grouped into batches that share a
// bitmap. Solid shapes need no texture and join whatever batch is open, so a screen of
// panels, icons and labels draws in a handful of calls. Buffers are kept between frames.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Sprite.h"

namespace engine::ui {

// How the fragment shader treats a quad.
enum class ShapeMode : uint8_t {
  Solid = 0,          // flat colour, rounded corners computed per pixel (uv runs -1..1)
  Textured = 1,       // bitmap times colour
  Glyph = 2,          // coverage in the bitmap's alpha, times colour
  DistanceField = 3,  // signed distance in the bitmap's alpha: sharp at any scale
  Ring = 4,           // outline of a rounded rectangle (uv runs -1..1)
};

struct UiVertex {
  glm::vec3 position;  // screen pixels (origin bottom left); z carries the shape code
  glm::vec2 uv;
  glm::vec4 colour;
};

struct UiBatch {
  const Bitmap* bitmap = nullptr;  // null: solid shapes only
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Packs a mode, a corner radius and a ring thickness (whole pixels) into one float.
float EncodeShape(ShapeMode mode, float radiusPixels, float thicknessPixels);

class DrawList {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    quadBitmaps_.clear();
  }
  // A quad given by four screen corners (bottom left, bottom right, top right, top left).
  void AddQuad(const glm::vec2 corners[4], const Rect& uv, glm::vec4 colour, const Bitmap* bitmap, ShapeMode mode,
               float radiusPixels = 0.0f, float thicknessPixels = 0.0f);

  // Reorders quads so each bitmap draws in as few runs as possible, without changing which
  // quad covers which: a quad moves earlier only past quads it does not overlap.
  void OptimiseBatches();

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  // The last OptimiseBatches found the list exactly as the time before.
  bool sameAsLast() const { return sameAsLast_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiBatch> batches_;
  std::vector<const Bitmap*> quadBitmaps_;
  // Scratch for OptimiseBatches, kept between frames.
  struct QuadOrder {
    Rect bounds;
    uint32_t depth;
    uint64_t key;
    uint32_t index;
  };
  std::vector<QuadOrder> order_;
  std::vector<UiVertex> sortedVertices_;
  std::vector<const Bitmap*> sortedBitmaps_;
  // Last list as populated and as ordered: an interface that stands still is not re-ordered.
  std::vector<UiVertex> lastInput_, lastVertices_;
  std::vector<const Bitmap*> lastInputBitmaps_, lastBitmaps_;
  std::vector<UiBatch> lastBatches_;
  bool haveLast_ = false;
  bool sameAsLast_ = false;
};

}  // namespace engine::ui
