#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, AtlasSettings settings) : fonts_(fonts), settings_(settings) {
  settings_.width = std::max(settings_.width, 16);
  settings_.height = std::max(settings_.height, 16);
  settings_.maxWidth = std::max(settings_.maxWidth, settings_.width);
  settings_.maxHeight = std::max(settings_.maxHeight, settings_.height);
  settings_.padding = std::max(settings_.padding, 0);
  width_ = settings_.width;
  height_ = settings_.height;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(BytesPerPixel()), 0);
  glyphs_.reserve(512);
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  shelves_.clear();
  nextShelfY_ = 0;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  dirty_ = true;
  ++generation_;
  ++clears_;
}

bool GlyphAtlas::Grow() {
  const int bpp = BytesPerPixel();
  // Keep it roughly square: shelves opened while the atlas was narrow stay short, so
  // growing only downwards would fill the bottom with narrow rows.
  const bool canWiden = width_ < settings_.maxWidth;
  const bool canDeepen = height_ < settings_.maxHeight;
  if (canWiden && (width_ <= height_ || !canDeepen)) {
    const int newWidth = std::min(width_ * 2, settings_.maxWidth);
    std::vector<uint8_t> wider(static_cast<size_t>(newWidth) * static_cast<size_t>(height_) * static_cast<size_t>(bpp), 0);
    for (int y = 0; y < height_; ++y)
      std::memcpy(&wider[static_cast<size_t>(y) * static_cast<size_t>(newWidth * bpp)],
                  &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_ * bpp)], static_cast<size_t>(width_ * bpp));
    pixels_.swap(wider);
    width_ = newWidth;
  } else if (canDeepen) {
    // Rows keep their place; only new zeroed rows are added.
    height_ = std::min(height_ * 2, settings_.maxHeight);
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bpp), 0);
  } else {
    return false;
  }
  dirty_ = true;
  ++generation_;
  return true;
}

bool GlyphAtlas::Pack(int w, int h, int& outX, int& outY) {
  const int pw = w + settings_.padding;
  const int ph = h + settings_.padding;
  if (pw > settings_.maxWidth || ph > settings_.maxHeight) return false;
  for (;;) {
    // Best fit among shelves tall enough and not much taller, so small glyphs do not waste big rows.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
      if (s.height >= ph && s.height <= ph + ph / 2 + 2 && s.x + pw <= width_ && (!best || s.height < best->height)) best = &s;
    if (!best && nextShelfY_ + ph <= height_ && pw <= width_) {
      shelves_.push_back({nextShelfY_, ph, 0});
      nextShelfY_ += ph;
      best = &shelves_.back();
    }
    if (best) {
      outX = best->x;
      outY = best->y;
      best->x += pw;
      return true;
    }
    if (Grow()) continue;
    if (shelves_.empty()) return false;
    // Full at the largest size: start again empty. Whatever is on screen re-rasterises on
    // demand, which is cheaper than tracking use per glyph for a case this rare.
    Clear();
  }
}

void GlyphAtlas::Blit(const uint8_t* src, int srcPitch, int w, int h, int dx, int dy, bool mono) {
  const int bpp = BytesPerPixel();
  for (int row = 0; row < h; ++row) {
    // FreeType's pitch is negative for bitmaps stored bottom row first.
    const uint8_t* line = srcPitch >= 0 ? src + row * srcPitch : src + (h - 1 - row) * -srcPitch;
    uint8_t* dst = &pixels_[(static_cast<size_t>(dy + row) * static_cast<size_t>(width_) + static_cast<size_t>(dx)) * static_cast<size_t>(bpp)];
    for (int col = 0; col < w; ++col) {
      const uint8_t coverage = mono ? ((line[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0) : line[col];
      if (bpp == 1) {
        dst[col] = coverage;
      } else {
        dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
        dst[col * 4 + 3] = coverage;
      }
    }
  }
}

const AtlasGlyph* GlyphAtlas::Find(FontId font, uint32_t glyph, float pixelSize) {
  const uint32_t size26_6 = static_cast<uint32_t>(std::lround(std::max(pixelSize, 1.0f) * 64.0f));
  const uint64_t key = Key(font, glyph, size26_6);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  FT_Face face = fonts_.Face(font);
  if (!face || !fonts_.SetSize(font, size26_6)) return nullptr;
  // Light hinting only moves outlines vertically, so the shaper's unhinted advances still hold.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) {
    return nullptr;
  }
  ++rasterised_;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  AtlasGlyph entry;
  entry.left = static_cast<int16_t>(slot->bitmap_left);
  entry.top = static_cast<int16_t>(slot->bitmap_top);
  const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
  const bool drawable = bm.width > 0 && bm.rows > 0 && bm.buffer && (mono || bm.pixel_mode == FT_PIXEL_MODE_GRAY);
  if (drawable) {
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    int x = 0, y = 0;
    if (!Pack(w, h, x, y)) {
      if (!warnedTooLarge_) Log::Warn("text: glyph {}x{} does not fit the glyph atlas", w, h);
      warnedTooLarge_ = true;
      return nullptr;
    }
    // Pack may have grown or cleared the atlas, but the glyph slot is untouched by that.
    Blit(bm.buffer, bm.pitch, w, h, x, y, mono);
    entry.x = static_cast<uint16_t>(x);
    entry.y = static_cast<uint16_t>(y);
    entry.width = static_cast<uint16_t>(w);
    entry.height = static_cast<uint16_t>(h);
    dirty_ = true;
  }
  return &glyphs_.emplace(key, entry).first->second;
}

void GlyphAtlas::AppendQuads(const TextLayout& layout, float originX, float originY, std::vector<GlyphQuad>& out) {
  const size_t first = out.size();
  // The texture rectangle is kept in pixels until the end, since growth while rasterising
  // changes the atlas size; an eviction mid-way invalidates the earlier quads, so redo once.
  for (int pass = 0; pass < 2; ++pass) {
    const uint64_t clears = clears_;
    out.resize(first);
    for (const ShapedGlyph& g : layout.glyphs) {
      const AtlasGlyph* a = Find(g.font, g.glyph, layout.pixelSize);
      if (!a || a->width == 0) continue;
      const float x0 = std::round(originX + g.x) + static_cast<float>(a->left);
      const float y0 = std::round(originY + g.y) - static_cast<float>(a->top);
      out.push_back({x0, y0, x0 + a->width, y0 + a->height, static_cast<float>(a->x), static_cast<float>(a->y),
                     static_cast<float>(a->x + a->width), static_cast<float>(a->y + a->height)});
    }
    if (clears == clears_) break;
  }
  const float invW = 1.0f / static_cast<float>(width_);
  const float invH = 1.0f / static_cast<float>(height_);
  for (size_t q = first; q < out.size(); ++q) {
    out[q].u0 *= invW;
    out[q].u1 *= invW;
    out[q].v0 *= invH;
    out[q].v1 *= invH;
  }
}

}  // namespace engine
