#pragma once
// The renderer as an engine system. In the render phase it draws every enabled camera by
// depth (each into its target, or the screen), upscales the world when the render scale or
// HDR needs an intermediate target (an HDR world through a tone curve), then runs the overlay passes (UI, debug overlay) on the
// back buffer at full resolution.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Camera;
class RenderSystem;
class Shader;

// Handed to overlay passes: a draw list in screen pixels (origin bottom-left) that is
// drawn after the pass returns, plus Flush for geometry in another space.
class OverlayContext {
 public:
  RenderDevice& device() const { return device_; }
  int width() const { return width_; }
  int height() const { return height_; }
  DrawList& list() { return list_; }
  glm::mat4 screenProjection() const;
  // Draws what is in the list with `viewProjection` now and empties it.
  void Flush(const glm::mat4& viewProjection);

 private:
  friend class RenderSystem;
  OverlayContext(RenderSystem& system, RenderDevice& device, DrawList& list, int w, int h)
      : system_(system), device_(device), list_(list), width_(w), height_(h) {}
  RenderSystem& system_;
  RenderDevice& device_;
  DrawList& list_;
  int width_, height_;
};

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderDevice> device);
  ~RenderSystem() override;

  RenderDevice& device() { return *device_; }

  void Render() override;
  // Draws one camera into its target (or the screen target) now.
  void RenderCamera(Camera& camera);

  // Fraction of the screen resolution the world is drawn at (0.25..2); the UI stays sharp.
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  // Draws the world into a half-float target; on a device without them it stays off and logs.
  void SetHDR(bool on);
  bool hdr() const { return hdr_; }

  using OverlayPass = std::function<void(OverlayContext&)>;
  // Lower order draws first. Returns an id for RemoveOverlayPass.
  int AddOverlayPass(int order, OverlayPass pass);
  void RemoveOverlayPass(int id);

  struct FrameStats {
    uint32_t cameras = 0;
    uint32_t items = 0;      // renderer pieces collected
    uint32_t drawCalls = 0;  // after batching
  };
  const FrameStats& lastFrame() const { return last_; }
  // Size of the intermediate world target; (0, 0) when the world draws straight to the screen.
  glm::ivec2 worldTargetSize() const { return worldTarget_ ? worldSize_ : glm::ivec2(0); }

  // Sorts, batches and draws a list with one view-projection; used by cameras and overlays.
  void Submit(engine::DrawList& list, const glm::mat4& viewProjection);

 private:
  struct Overlay {
    int id;
    int order;
    OverlayPass pass;
    bool removed = false;
  };
  bool UsesWorldTarget() const { return renderScale_ != 1.0f || hdr_; }
  void EnsureWorldTarget();
  void PresentWorld(const PixelRect& screen);

  std::unique_ptr<RenderDevice> device_;
  engine::DrawList list_;
  engine::DrawList overlayList_;
  std::vector<DrawItem*> sorted_;
  std::vector<Vertex> stream_;
  std::vector<DrawCommand> commands_;
  std::vector<uint32_t> quadIndices_;
  std::vector<Camera*> cameras_;
  // Shared so that a pass removed while the overlays run stays alive until its call returns.
  std::vector<std::shared_ptr<Overlay>> overlays_;
  std::vector<std::shared_ptr<Overlay>> overlaySnapshot_;
  MeshId streamMesh_;
  MeshId presentQuad_;
  std::shared_ptr<Shader> presentShader_;
  size_t streamQuadCapacity_ = 0;
  RenderTargetId worldTarget_;
  glm::ivec2 worldSize_{0};
  bool worldHdr_ = false;
  float renderScale_ = 1.0f;
  bool hdr_ = false;
  bool hdrRefusalLogged_ = false;
  int nextOverlayId_ = 1;
  FrameStats frame_;
  FrameStats last_;
};

}  // namespace engine
