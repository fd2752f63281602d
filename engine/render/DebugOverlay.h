#pragma once
// The F3 overlay: frame time, frames per second, object counts and the outlines of physics
// colliders, drawn over everything. Collider outlines come from a pluggable source so that
// rendering does not depend on physics; the game sets it to PhysicsWorld2D::CollectDebugShapes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DebugShapes.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class DebugOverlay {
 public:
  explicit DebugOverlay(RenderSystem& system);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool visible = false;
  void Toggle() { visible = !visible; }

  std::function<void(DebugShapes&)> shapeSource;
  // Extra lines under the counters (the game's own numbers).
  std::function<void(std::string&)> extraText;
  // Pixels per font pixel.
  float textScale = 3.0f;

  // The text the overlay shows this frame (tests read it).
  const std::string& text() const { return text_; }
  // Quads of collider outlines drawn last frame (only what the main camera sees).
  uint32_t lastOutlineQuads() const { return lastOutlineQuads_; }

 private:
  void Draw(OverlayContext& ctx);
  void DrawShapes(OverlayContext& ctx);
  void AddText(OverlayContext& ctx, const std::string& text, glm::vec2 topLeft);
  void AddLine(glm::vec2 a, glm::vec2 b, float width, const Colour& c);

  RenderSystem& system_;
  int pass_ = 0;
  std::shared_ptr<Material> material_;
  DebugShapes shapes_;
  std::vector<Vertex> lineQuads_;  // kept between frames
  uint32_t lastOutlineQuads_ = 0;
  std::string text_;
  float smoothedMs_ = 0.0f;
};

}  // namespace engine
