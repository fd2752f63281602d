/*
 * Turns a label's string into textured quads. Populate and preferredSize scale the rectangle by
 * the canvas factor and have Layout shape the text in pixels, leaving the result in the mutable
 * block_ that the header's accessors read. Labels draw from one shared atlas, which AtlasBitmap
 * mirrors into a bitmap for the renderer. Populate asks for the quads before that bitmap, so
 * glyphs added for this label are in the pixels it draws with.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
AtlasSettings UiAtlasSettings() {
  AtlasSettings s;
  s.width = 1024;
  s.height = 1024;
  s.maxWidth = 4096;
  s.maxHeight = 4096;
  s.format = AtlasFormat::Rgba8;
  return s;
}
}  // namespace

TextContext& Text::Context() {
  static TextContext context(UiAtlasSettings());
  return context;
}

const std::shared_ptr<Bitmap>& Text::AtlasBitmap() {
  static std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>();
  GlyphAtlas& atlas = Context().atlas;
  if (atlas.Dirty() || bitmap->width != atlas.Width() || bitmap->height != atlas.Height()) {
    // Resize already raises the version and zeroes the pixels; the raise below covers a copy at
    // unchanged size. The smaller byte count bounds the copy, so neither buffer is overrun.
    if (bitmap->width != atlas.Width() || bitmap->height != atlas.Height()) bitmap->Resize(atlas.Width(), atlas.Height());
    const auto px = atlas.Pixels();
    std::memcpy(bitmap->rgba.data(), px.data(), std::min(px.size(), bitmap->rgba.size()));
    ++bitmap->version;
    atlas.MarkUploaded();
  }
  return bitmap;
}

TextStyle Text::StyleFor(float pixelScale, glm::vec2 box) const {
  TextStyle s;
  // Rounded to whole pixels: size 24 at scale 1.3 is 31.2, shaped at 31.
  s.pixelSize = std::max(1.0f, std::round(fontSize * pixelScale));
  s.language = language;
  s.direction = rightToLeft ? TextDirection::RightToLeft : TextDirection::Auto;
  s.align = alignment;
  s.verticalAlign = verticalAlignment;
  s.lineSpacing = lineSpacing;
  s.boxWidth = std::max(box.x, 1.0f);
  s.boxHeight = std::max(box.y, 1.0f);
  s.wrap = wrap;
  s.autoSize = autoSize;
  // Capping minSize at fontSize keeps the range ordered: minSize 30 with fontSize 24 gives 24 for
  // both ends at scale 1.
  s.minSize = std::max(1.0f, std::round(std::min(minSize, fontSize) * pixelScale));
  s.maxSize = s.pixelSize;
  return s;
}

void Text::Layout(float pixelScale, glm::vec2 box) const {
  TextContext& ctx = Context();
  block_.Set(ctx.shaper, text, StyleFor(pixelScale, box));
}

// Lays out in the rectangle's current size, so a wrapped result depends on it, and replaces what
// layout() and missingGlyphs() report.
glm::vec2 Text::preferredSize() const {
  const RectTransform* rt = rectTransform();
  const Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  const float s = canvas ? canvas->scaleFactor() : 1.0f;
  Layout(s, rt ? rt->rect().size() * s : glm::vec2(0.0f));
  const TextLayout& l = block_.Layout();
  return glm::vec2(l.width, l.height) / s;
}

void Text::Populate(DrawList& out, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  const Canvas* canvas = rt->rootCanvas();
  // Shaped at the canvas scale only: a tween scaling the label must not re-rasterise it.
  const float s = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect r = rt->rect();
  Layout(s, r.size() * s);
  TextContext& ctx = Context();
  const std::vector<GlyphQuad>& quads = block_.Quads(ctx.atlas);
  if (quads.empty()) return;
  const Bitmap* bitmap = AtlasBitmap().get();
  const glm::vec4 c = drawColour(alpha);
  const glm::mat3 m = rt->localToScreen();
  // Unrotated and unscaled beyond the canvas: place glyphs on whole screen pixels.
  const bool pixelAligned = m[0][1] == 0.0f && m[1][0] == 0.0f && std::fabs(m[0][0] - s) < 1e-4f &&
                            std::fabs(m[1][1] - s) < 1e-4f;
  const glm::vec2 topLeft = Apply(m, {r.min.x, r.max.y});
  const glm::vec2 origin = glm::round(topLeft);
  for (const GlyphQuad& q : quads) {
    glm::vec2 corners[4];
    if (pixelAligned) {
      corners[0] = {origin.x + q.x0, origin.y - q.y1};
      corners[1] = {origin.x + q.x1, origin.y - q.y1};
      corners[2] = {origin.x + q.x1, origin.y - q.y0};
      corners[3] = {origin.x + q.x0, origin.y - q.y0};
    } else {
      // Quads are in pixels, so dividing by s returns them to canvas units before the matrix
      // scales them: at s = 2, x = 30 is 15 units from the left edge.
      auto local = [&](float x, float y) { return Apply(m, {r.min.x + x / s, r.max.y - y / s}); };
      corners[0] = local(q.x0, q.y1);
      corners[1] = local(q.x1, q.y1);
      corners[2] = local(q.x1, q.y0);
      corners[3] = local(q.x0, q.y0);
    }
    out.AddQuad(corners, Rect{{q.u0, q.v0}, {q.u1, q.v1}}, c, bitmap, ShapeMode::Glyph);
  }
}

void Text::AddToFingerprint(UiFingerprint& f) const {
  Graphic::AddToFingerprint(f);
  f.String(text);
  f.Float(fontSize);
  f.Float(minSize);
  f.Float(lineSpacing);
  // Each alignment has four bits, so its enum must stay below 16; the flags start at bit 8. Wrap
  // and autoSize together add 768.
  f.Word(static_cast<uint64_t>(alignment) | (static_cast<uint64_t>(verticalAlignment) << 4) | (wrap ? 256u : 0u) |
         (autoSize ? 512u : 0u) | (rightToLeft ? 1024u : 0u));
  f.String(language);
  // Quads hold texture coordinates into the shared atlas, which may grow under any label.
  if (!text.empty()) f.Word(AtlasBitmap()->version);
}

}  // namespace engine::ui
