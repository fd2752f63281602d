#pragma once
// The preview camera of the saved planets: a camera kept inactive that draws the drawing, on
// demand, into one render target of the preview size, read back as 8-bit RGBA and handed out
// as a texture or PNG bytes. Without a GPU (headless runs) it takes no pictures.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"
#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Camera;
class RenderTexture;
class Texture2D;
}  // namespace engine

class ScreenshotCamera : public Quillon::Utilities::Singleton<ScreenshotCamera> {
 public:
  // What the slots store and the slot menus show, a side in pixels.
  static constexpr int kPreviewSize = 128;
  // The camera on a child object; its target texture fixes the preview's size.
  engine::Ref<engine::Camera> _camera;
  // The last preview taken; the same texture is drawn into again by the next one.
  std::shared_ptr<engine::Texture2D> _imageOverview;

  // The size of the camera's target (0 without a camera or a target).
  int width() const;
  int height() const;

  // Centres the view on `centre` (the camera looks along +z) with `halfSize` world units from
  // the centre to each edge.
  void Frame(glm::vec3 centre, float halfSize);
  // Renders the camera once into its target and reads it back into _imageOverview. Null, with
  // the reason, when there is no GPU, no camera, or the target is not kPreviewSize square.
  std::shared_ptr<engine::Texture2D> TakeScreenshot(std::string* reason = nullptr);
  // The same picture as PNG bytes.
  engine::codec::Result<engine::codec::Bytes> TakeScreenshotPng();
  void DestroyImage() { _imageOverview.reset(); }

  // How many render targets the camera was given; stays 1 however often it shoots.
  int targetsMade() const { return targetsMade_; }

  // A preview camera on its own object: `layers` is the culling mask (the drawing's layer).
  static ScreenshotCamera* Create(std::uint32_t layers);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int targetsMade_ = 0;
};
