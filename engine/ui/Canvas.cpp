/*
 * Works out how many pixels one canvas unit covers. scaleFactor passes the screen size and the
 * possibly turned reference to ScaleFor, then applies the lower limit.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Screen.h"

namespace engine::ui {

glm::vec2 Canvas::screenSize() const {
  return screenSizeOverride.x > 0.0f && screenSizeOverride.y > 0.0f ? screenSizeOverride : Screen::size();
}

float Canvas::ScaleFor(ScaleMode mode, glm::vec2 screen, glm::vec2 reference, float match, float density,
                       float constant) {
  // An empty screen or reference would divide by zero or take the log of zero below, so it scales
  // by 1.
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  const glm::vec2 ratio = screen / reference;
  switch (mode) {
    case ScaleMode::ConstantPixelSize:
      return constant * density;
    case ScaleMode::MatchWidthOrHeight: {
      // Blending in log space makes a 50/50 match symmetric for wide and tall screens.
      const float m = std::clamp(match, 0.0f, 1.0f);
      // Ratios of 2 and 0.5 with m at 0.5 cancel to a scale of 1; a plain average would give 1.25.
      return std::exp2(std::log2(ratio.x) * (1.0f - m) + std::log2(ratio.y) * m);
    }
    case ScaleMode::Shrink:
      return std::min(ratio.x, ratio.y);
  }
  return 1.0f;
}

glm::vec2 Canvas::effectiveReference() const {
  const glm::vec2 screen = screenSize();
  // With Shrink, a 720x1280 screen and a 1280x720 reference scale by 0.5625 unswapped and by 1
  // swapped.
  const bool swap = swapReferenceInPortrait && screen.y > screen.x && referenceResolution.x > referenceResolution.y;
  return swap ? glm::vec2(referenceResolution.y, referenceResolution.x) : referenceResolution;
}

float Canvas::scaleFactor() const {
  const float s = ScaleFor(scaleMode, screenSize(), effectiveReference(), matchWidthOrHeight, Screen::pixelDensity(),
                           constantScale);
  // The 1e-4 keeps the result above zero when minimumScale is 0, since canvasSize divides by it.
  return std::max(s, std::max(minimumScale, 1e-4f));
}

}  // namespace engine::ui
