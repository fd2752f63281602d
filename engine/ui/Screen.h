#pragma once
// The size of the drawable area in pixels and its density, as the UI sees it. The platform
// layer writes it when the window opens or changes; headless runs set it themselves.
#include <glm/glm.hpp>

namespace engine::ui {

class Screen {
 public:
  static glm::vec2 size() { return size_; }
  static float width() { return size_.x; }
  static float height() { return size_.y; }
  // Physical pixels per logical point (2 on a typical high-DPI laptop).
  static float pixelDensity() { return density_; }
  static bool portrait() { return size_.y > size_.x; }
  static void Set(glm::vec2 pixels, float density = 1.0f) {
    size_ = pixels;
    density_ = density > 0.0f ? density : 1.0f;
  }

 private:
  static inline glm::vec2 size_{1280.0f, 720.0f};
  static inline float density_ = 1.0f;
};

}  // namespace engine::ui
