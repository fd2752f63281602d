#pragma once
// Size of the back buffer in pixels. The window writes it when it opens or is resized;
// headless runs keep the size the null device was made with.
namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // 96 per pixel density step (192 on a typical high-DPI laptop).
  static float dpi() { return dpi_; }
  static bool fullScreen() { return fullScreen_; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }
  static void SetDpi(float dpi) { dpi_ = dpi; }
  static void SetFullScreenFlag(bool f) { fullScreen_ = f; }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float dpi_ = 96.0f;
  static inline bool fullScreen_ = false;
};

}  // namespace engine
