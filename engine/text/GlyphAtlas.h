#pragma once
// Rasterised glyphs packed into one CPU-side bitmap for the UI renderer to upload.
// Knows nothing of GL: the renderer uploads Pixels() when Dirty() and calls MarkUploaded().
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace engine {

enum class AtlasFormat : uint8_t { Alpha8, Rgba8 };  // Rgba8 is white with coverage in alpha

struct AtlasSettings {
  int width = 256;  // starting size; doubles, keeping roughly square, up to the maximum when full
  int height = 256;
  int maxWidth = 2048;
  int maxHeight = 2048;
  AtlasFormat format = AtlasFormat::Alpha8;
  int padding = 1;  // empty pixels around each glyph so bilinear sampling never bleeds
};

struct AtlasGlyph {
  uint16_t x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas; empty for spaces
  int16_t left = 0;  // bitmap's left edge from the pen position
  int16_t top = 0;   // bitmap's top edge above the baseline
};

// Screen rectangle (pixels, y down) and its texture rectangle (0..1, v down like the bitmap rows).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(FontLibrary& fonts, AtlasSettings settings = {});

  // The glyph at a pixel size, rasterised on first use; null if it cannot be (no face,
  // FreeType error, or larger than the biggest atlas). Valid until the next Find or Clear.
  const AtlasGlyph* Find(FontId font, uint32_t glyph, float pixelSize);

  // Appends one quad per visible glyph of `layout`, offset by the box's top-left corner.
  // Positions snap to whole pixels so glyphs sample their texels one to one.
  // A full atlas at its maximum size is cleared and refilled; when that happens mid-call
  // the quads are rebuilt, and Generation() changes so other cached quads rebuild too.
  void AppendQuads(const TextLayout& layout, float originX, float originY, std::vector<GlyphQuad>& out);

  int Width() const { return width_; }
  int Height() const { return height_; }
  AtlasFormat Format() const { return settings_.format; }
  int BytesPerPixel() const { return settings_.format == AtlasFormat::Rgba8 ? 4 : 1; }
  std::span<const uint8_t> Pixels() const { return pixels_; }

  bool Dirty() const { return dirty_; }
  void MarkUploaded() { dirty_ = false; }
  // Changes whenever existing texture coordinates stop being valid (growth or eviction).
  uint32_t Generation() const { return generation_; }

  size_t GlyphCount() const { return glyphs_.size(); }
  uint64_t RasterisedCount() const { return rasterised_; }
  void Clear();

 private:
  struct Shelf {
    int y, height, x;
  };
  bool Pack(int w, int h, int& outX, int& outY);
  bool Grow();
  void Blit(const uint8_t* src, int srcPitch, int w, int h, int dx, int dy, bool mono);
  static uint64_t Key(FontId font, uint32_t glyph, uint32_t size26_6) {
    return (static_cast<uint64_t>(font) << 52) ^ (static_cast<uint64_t>(glyph & 0xFFFFF) << 32) ^ size26_6;
  }

  FontLibrary& fonts_;
  AtlasSettings settings_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  bool dirty_ = true;
  uint32_t generation_ = 0;
  uint64_t rasterised_ = 0;
  uint64_t clears_ = 0;
  bool warnedTooLarge_ = false;
};

}  // namespace engine
