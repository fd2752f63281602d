#pragma once
// The UI as an engine system: keeps the UI's idea of the screen in step with the window
// and draws every canvas after the world, in screen pixels, through one shader. Geometry
// is collected into a reused draw list and drawn one call per bitmap run.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
class OverlayContext;
class RenderSystem;
}  // namespace engine

namespace engine::ui {

class UiSystem final : public EngineSystem {
 public:
  // Without a render system the UI lays out and takes input but draws nothing.
  explicit UiSystem(RenderSystem* render = nullptr, int overlayOrder = 100);
  ~UiSystem() override;

  void PollInput() override;

  // Fills the draw list from every canvas; the overlay pass calls it before drawing. When
  // nothing the interface draws changed since the last build (its fingerprint is the same),
  // the last list is kept as it is.
  const DrawList& BuildDrawList();
  // False: the list is built again every frame (benchmarks compare both).
  bool keepUnchangedList = true;
  // The last BuildDrawList made the list anew.
  bool rebuiltLastFrame() const { return rebuilt_; }
  const DrawList& drawList() const { return list_; }
  uint32_t lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct CachedTexture {
    uint64_t uid = 0;
    uint64_t version = 0;
    TextureId texture;
    uint64_t lastUsedFrame = 0;
  };
  void Draw(OverlayContext& ctx);
  TextureId TextureFor(const Bitmap& bitmap);

  RenderSystem* render_ = nullptr;
  int overlayId_ = 0;
  UiTraversal traversal_;
  DrawList list_;
  std::vector<Vertex> vertices_;
  std::vector<CachedTexture> textures_;
  MeshId mesh_;
  bool uploaded_ = false;  // mesh_ holds the last list
  bool built_ = false;
  bool rebuilt_ = false;
  uint64_t fingerprint_ = 0;
  uint32_t lastDrawCalls_ = 0;
  uint64_t frame_ = 0;
  uint32_t deviceGeneration_ = 0;
};

}  // namespace engine::ui
