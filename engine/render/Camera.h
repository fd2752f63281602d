#pragma once
// An orthographic camera looking along its transform's forward (+z), with right and up on
// screen. Screen points are pixels from the bottom-left of the back buffer (or the target
// texture), viewport points run 0..1 over the camera's rect, and the z of either is the
// distance in front of the camera.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Ray3.h"
#include "engine/render/Colour.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags : uint8_t { SolidColour, Nothing };

class Camera : public Behaviour {
 public:
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras draw from low to high depth
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the viewport, 0..1
  Colour backgroundColour{0.19f, 0.3f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColour;
  uint32_t cullingMask = 0xffffffffu;  // bit per object layer
  std::shared_ptr<RenderTexture> targetTexture;

  // The enabled camera tagged "MainCamera"; else the first enabled camera; else null.
  static Camera* main();
  static const std::vector<Ref<Camera>>& allCameras() { return registry_; }

  // Size of what the camera draws into (its target, else the screen).
  int targetWidth() const;
  int targetHeight() const;
  PixelRect pixelRect() const;
  int pixelWidth() const { return pixelRect().width; }
  int pixelHeight() const { return pixelRect().height; }
  float aspect() const;

  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // `behind` is set when the point lies behind the camera (z < 0).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, bool* behind = nullptr) const;
  // From the near plane through the screen point, along the view.
  Ray3 ScreenPointToRay(const glm::vec3& screen) const;
  Ray3 ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }

  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  // Camera-space z of a world point.
  float DepthOf(const glm::vec3& world) const;
  // Whether a circle of `radius` around a world point can touch the view (culling).
  bool OverlapsView(const glm::vec3& world, float radius) const;

  // Draws this camera into its target now (also when disabled), through the render system.
  void Render();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unregister();
  static inline std::vector<Ref<Camera>> registry_;
  bool registered_ = false;
};

}  // namespace engine
