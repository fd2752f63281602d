/*
 * Converts points between screen, viewport and world space for an orthographic camera and builds
 * its matrices. The conversions rest on pixelRect, which turns the normalised rect into whole
 * pixels of the target, and on the transform's axes, taken to be unit length and perpendicular.
 * Enabled cameras sit in a static registry that main searches, while Render hands the camera to
 * the RenderSystem.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

Camera* Camera::main() {
  Camera* first = nullptr;
  for (const Ref<Camera>& r : registry_) {
    Camera* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    // Remembered as the fallback, but the search goes on because a tagged camera may come later.
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  // The flag keeps a camera from being listed twice.
  if (!registered_) registry_.emplace_back(this), registered_ = true;
}
void Camera::OnDisable() { Unregister(); }
void Camera::OnDestroy() { Unregister(); }
void Camera::Unregister() {
  if (!registered_) return;
  registered_ = false;
  // Also sweeps out references whose camera is already gone.
  std::erase_if(registry_, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

PixelRect Camera::pixelRect() const {
  const float w = static_cast<float>(targetWidth());
  const float h = static_cast<float>(targetHeight());
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  PixelRect r;
  r.x = static_cast<int>(std::lround(x0 * w));
  r.y = static_cast<int>(std::lround(y0 * h));
  // Edges are rounded, not sizes, so neighbouring views meet without a gap. On a 101-pixel target,
  // a left half covers 0 to 51 and the right half starts at 51 with width 50. The minimum of 1
  // keeps aspect and ScreenToViewportPoint from dividing by zero.
  r.width = std::max(1, static_cast<int>(std::lround(x1 * w)) - r.x);
  r.height = std::max(1, static_cast<int>(std::lround(y1 * h)) - r.y);
  return r;
}

float Camera::aspect() const {
  const PixelRect r = pixelRect();
  return static_cast<float>(r.width) / static_cast<float>(r.height);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
  const PixelRect r = pixelRect();
  return {(s.x - static_cast<float>(r.x)) / static_cast<float>(r.width),
          (s.y - static_cast<float>(r.y)) / static_cast<float>(r.height), s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
  const PixelRect r = pixelRect();
  return {v.x * static_cast<float>(r.width) + static_cast<float>(r.x),
          v.y * static_cast<float>(r.height) + static_cast<float>(r.y), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
  const Transform& t = transform();
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect();
  // Viewport 0.5 is the centre. With orthographicSize 5 and aspect 1.6, halfW is 8, so v.x of 0.75
  // lies 4 units to the right.
  const float x = (v.x * 2.0f - 1.0f) * halfW;
  const float y = (v.y * 2.0f - 1.0f) * halfH;
  return t.position() + t.right() * x + t.up() * y + t.forward() * v.z;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& w) const {
  const Transform& t = transform();
  const glm::vec3 d = w - t.position();
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect();
  // The inverse of ViewportToWorldPoint: 4 units right with halfW 8 gives 0.75. orthographicSize
  // must not be zero.
  return {glm::dot(d, t.right()) / halfW * 0.5f + 0.5f, glm::dot(d, t.up()) / halfH * 0.5f + 0.5f,
          glm::dot(d, t.forward())};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w, bool* behind) const {
  const glm::vec3 v = WorldToViewportPoint(w);
  if (behind) *behind = v.z < 0.0f;
  return ViewportToScreenPoint(v);
}

Ray3 Camera::ScreenPointToRay(const glm::vec3& s) const {
  // The incoming z is replaced, so the ray starts on the near plane whatever depth the caller
  // passed.
  const glm::vec3 origin = ScreenToWorldPoint(glm::vec3(s.x, s.y, nearClipPlane));
  return Ray3(origin, transform().forward());
}

float Camera::DepthOf(const glm::vec3& world) const {
  return glm::dot(world - transform().position(), transform().forward());
}

bool Camera::OverlapsView(const glm::vec3& world, float radius) const {
  const Transform& t = transform();
  const glm::vec3 d = world - t.position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // Tests the view rectangle grown by radius on each side, so a circle just off a corner can still
  // pass. Depth and the clip planes play no part.
  return std::fabs(glm::dot(d, t.right())) <= halfW + radius && std::fabs(glm::dot(d, t.up())) <= halfH + radius;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const glm::vec3 r = t.right(), u = t.up(), f = t.forward(), p = t.position();
  // glm indexes column first, so m[3] holds the translation that moves the camera position to the
  // origin.
  glm::mat4 m(1.0f);
  // Rows are the camera axes: x right, y up, z the distance in front.
  m[0][0] = r.x, m[1][0] = r.y, m[2][0] = r.z, m[3][0] = -glm::dot(r, p);
  m[0][1] = u.x, m[1][1] = u.y, m[2][1] = u.z, m[3][1] = -glm::dot(u, p);
  m[0][2] = f.x, m[1][2] = f.y, m[2][2] = f.z, m[3][2] = -glm::dot(f, p);
  return m;
}

glm::mat4 Camera::projectionMatrix() const {
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect();
  glm::mat4 m(1.0f);
  m[0][0] = 1.0f / halfW;
  m[1][1] = 1.0f / halfH;
  // Maps depth nearClipPlane to -1 and farClipPlane to 1, so the two must differ. Depth keeps its
  // sign because the view matrix already has z growing forward.
  m[2][2] = 2.0f / (farClipPlane - nearClipPlane);
  m[3][2] = -(farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
  return m;
}

void Camera::Render() {
  if (!Engine::Exists()) return;
  if (RenderSystem* rs = Engine::Get().GetSystem<RenderSystem>()) rs->RenderCamera(*this);
}

}  // namespace engine
