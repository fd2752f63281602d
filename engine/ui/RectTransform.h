#pragma once
// Layout of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of the element), a size delta and an anchored position, in canvas units.
// Rotation and scale come from the object's Transform (tweens scale it, arrows turn it);
// its local position is not used. Screen space has its origin at the bottom left, y up, in
// pixels.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // The parent's rectangle, or null at a canvas root.
  RectTransform* parentRect() const;
  Canvas* rootCanvas() const;

  // Local rectangle, pivot at the origin.
  Rect rect() const;
  // Maps this element's local space to screen pixels.
  glm::mat3 localToScreen() const;
  glm::mat3 screenToLocal() const { return glm::inverse(localToScreen()); }
  glm::vec2 LocalToScreenPoint(glm::vec2 p) const;
  glm::vec2 ScreenToLocalPoint(glm::vec2 screen) const;
  bool ContainsScreenPoint(glm::vec2 screen) const { return rect().Contains(ScreenToLocalPoint(screen)); }
  // Screen-space bounding box of the four corners.
  Rect screenRect() const;
  // Pixels per canvas unit along this element's axes (canvas scale times the Transform scales).
  float screenScale() const;

  // Moves the pivot to a screen point by changing the anchored position.
  void SetScreenPosition(glm::vec2 screen);
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Size along an axis with the current anchors (sizeDelta adjusted for stretched anchors).
  void SetSizeWithCurrentAnchors(int axis, float size);
  glm::vec2 size() const { return rect().size(); }
  void SetSize(glm::vec2 s) {
    SetSizeWithCurrentAnchors(0, s.x);
    SetSizeWithCurrentAnchors(1, s.y);
  }
  // Fills the parent, inset by the given margins (left/bottom, right/top).
  void Stretch(glm::vec2 insetMin = glm::vec2(0.0f), glm::vec2 insetMax = glm::vec2(0.0f));
  // Anchors and pivots at one point of the parent, size and offset in canvas units.
  void Place(glm::vec2 anchor, glm::vec2 pivotAt, glm::vec2 position, glm::vec2 elementSize);

  // While one is open nothing may change a rect transform's fields or the hierarchy: each
  // element's rect and screen matrix is then worked out once, not once per descendant.
  class LayoutPass {
   public:
    LayoutPass();
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;
  };

 private:
  glm::mat3 localToParent(const Rect& parent) const;
  Rect ComputeRect() const;
  glm::mat3 ComputeLocalToScreen() const;

  static inline uint64_t pass_ = 0;
  static inline bool inPass_ = false;
  mutable uint64_t rectPass_ = 0, screenPass_ = 0;
  mutable Rect rectMemo_{};
  mutable glm::mat3 screenMemo_{1.0f};
};

// Affine helpers for 2D homogeneous matrices.
glm::mat3 Translate2D(glm::vec2 t);
glm::mat3 Scale2D(glm::vec2 s);
glm::mat3 Rotate2D(float radians);
inline glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
  glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}

}  // namespace engine::ui
