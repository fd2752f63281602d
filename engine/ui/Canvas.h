#pragma once
// The root of a screen-space UI tree. It scales canvas units to pixels so that a layout
// made for `referenceResolution` fits any screen: matched by width, by height, a blend of
// the two, or shrunk to fit both (the default, which keeps every edge-anchored element on
// screen in portrait and landscape alike).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, MatchWidthOrHeight, Shrink };

  ScaleMode scaleMode = ScaleMode::Shrink;
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  // On a screen taller than wide, lay out for the reference turned on its side, so a phone
  // held upright shows the interface as large as one held sideways.
  bool swapReferenceInPortrait = false;
  // 0 matches width, 1 matches height (MatchWidthOrHeight only).
  float matchWidthOrHeight = 0.5f;
  // ConstantPixelSize: canvas units per logical point, times the screen's pixel density.
  float constantScale = 1.0f;
  // Smallest scale, so text on a small or dense screen never drops below readable sizes.
  float minimumScale = 0.0f;
  // Canvases draw and take hits in ascending order.
  int sortingOrder = 0;
  // A size of zero follows Screen::size().
  glm::vec2 screenSizeOverride{0.0f};

  glm::vec2 screenSize() const;
  glm::vec2 effectiveReference() const;
  float scaleFactor() const;
  glm::vec2 canvasSize() const { return screenSize() / scaleFactor(); }
  // Enabled canvases in the order they were enabled; kept so the UI never scans the scene.
  static const std::vector<Canvas*>& enabledCanvases() { return registry_; }

  void OnEnable() override { registry_.push_back(this); }
  void OnDisable() override { std::erase(registry_, this); }
  void OnDestroy() override { std::erase(registry_, this); }

  static float ScaleFor(ScaleMode mode, glm::vec2 screen, glm::vec2 reference, float match, float density, float constant);

 private:
  static inline std::vector<Canvas*> registry_;
};

}  // namespace engine::ui
