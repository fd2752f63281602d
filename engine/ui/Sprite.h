#pragma once
// Pixels the UI draws from: a CPU-side RGBA bitmap (an icon atlas, a glyph atlas, a preview)
// and a sprite, a rectangle of one. The UI renderer uploads a bitmap when its version grows.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

namespace engine {
class Texture;
}

namespace engine::ui {

struct Bitmap {
  Bitmap() : uid(NextUid()) {}
  // Tells bitmaps apart for the renderer's texture cache, even if one reuses another's memory.
  uint64_t uid;
  int width = 0;
  int height = 0;
  // Four bytes a pixel, rows from the top; single-channel atlases keep alpha in every byte.
  std::vector<uint8_t> rgba;
  uint64_t version = 1;
  // When set, the renderer draws this texture (a render target, a loaded picture) instead of
  // uploading `rgba`; width and height then only describe it.
  std::shared_ptr<engine::Texture> external;

  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
    ++version;
  }

 private:
  static uint64_t NextUid() {
    static uint64_t next = 0;
    return ++next;
  }
};

struct Sprite {
  std::shared_ptr<Bitmap> bitmap;
  // Texture coordinates of the sprite, (0,0) top left of the bitmap.
  Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // The alpha channel holds a signed distance (0.5 on the edge), so the shape stays sharp
  // at any size: icons are made this way.
  bool distanceField = false;
  explicit operator bool() const { return static_cast<bool>(bitmap); }
  glm::vec2 pixelSize() const {
    return bitmap ? uv.size() * glm::vec2(static_cast<float>(bitmap->width), static_cast<float>(bitmap->height))
                  : glm::vec2(0.0f);
  }
};

}  // namespace engine::ui
