/*
 * Turns a sprite, a flat colour or a whole bitmap into a single quad. Each Populate settles a
 * local rectangle and its uv, then PopulateRect maps the corners to the screen, picks the shape
 * mode and hands the quad to the draw list. The AddToFingerprint overrides hash the same fields
 * that Populate reads, so the two have to change together.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void PopulateRect(DrawList& out, const RectTransform& rt, Rect r, const Rect& uv, const Bitmap* bitmap,
                  glm::vec4 colour, float cornerRadius, bool distanceField, float outlineWidth) {
  // A fill amount of 0 collapses one side and ends here. It also keeps the upper bound of the
  // radius clamp from going negative.
  if (r.width() <= 0.0f || r.height() <= 0.0f) return;
  const glm::mat3 m = rt.localToScreen();
  const glm::vec2 corners[4] = {Apply(m, r.min), Apply(m, {r.max.x, r.min.y}), Apply(m, r.max),
                                Apply(m, {r.min.x, r.max.y})};
  const float scale = rt.screenScale();
  const glm::vec2 half = r.size() * 0.5f * scale;
  // In pixels: a 200 by 40 element at scale 2 has half sizes 200 and 40, so a radius of 30 becomes
  // 60 and is cut to 40.
  const float radius = std::clamp(cornerRadius * scale, 0.0f, std::min(half.x, half.y));
  ShapeMode mode = ShapeMode::Solid;
  // A bitmap takes precedence over an outline, so Ring is reached only without one.
  if (bitmap) mode = distanceField ? ShapeMode::DistanceField : ShapeMode::Textured;
  else if (outlineWidth > 0.0f) mode = ShapeMode::Ring;
  out.AddQuad(corners, uv, colour, bitmap, mode, radius, std::max(outlineWidth * scale, 1.0f));
}

void Image::Populate(DrawList& out, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Rect uv = sprite ? sprite.uv : Rect{};
  if (sprite && preserveAspect) {
    const glm::vec2 px = sprite.pixelSize();
    if (px.x > 0.0f && px.y > 0.0f) {
      // The smaller ratio wins: a 100 by 50 sprite in a 200 by 200 rectangle gets s = 2 and covers
      // 200 by 100, centred.
      const float s = std::min(r.width() / px.x, r.height() / px.y);
      const glm::vec2 half = px * s * 0.5f;
      const glm::vec2 c = r.centre();
      r = {c - half, c + half};
    }
  }
  // Runs after the aspect fit, so it trims the fitted sprite. Rectangle and uv shrink by the same
  // fraction, which crops the picture instead of squeezing it.
  if (type == Type::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // uv rows run downwards, so a vertical fill from the bottom trims the top of the uv rect.
    if (!fillFromEnd) {
      r.max[axis] = r.min[axis] + r.size()[axis] * f;
      if (axis == 0) uv.max.x = uv.min.x + uv.size().x * f;
      else uv.min.y = uv.max.y - uv.size().y * f;
    } else {
      r.min[axis] = r.max[axis] - r.size()[axis] * f;
      if (axis == 0) uv.min.x = uv.max.x - uv.size().x * f;
      else uv.max.y = uv.min.y + uv.size().y * f;
    }
  }
  PopulateRect(out, *rt, r, uv, sprite ? sprite.bitmap.get() : nullptr, drawColour(alpha), cornerRadius,
               sprite.distanceField, outlineWidth);
}

void RawImage::SetTexture(std::shared_ptr<engine::Texture> t) {
  if (!t) {
    texture.reset();
    return;
  }
  // Setting the same texture again keeps the Bitmap and so its hashed address. A different one
  // gets a fresh Bitmap, leaving other holders of the old one unaffected.
  if (!texture || texture->external != t) texture = std::make_shared<Bitmap>();
  texture->width = t->width();
  texture->height = t->height();
  texture->external = std::move(t);
  // The renderer's textures keep their rows bottom first.
  uvRect = Rect{{0.0f, 1.0f}, {1.0f, 0.0f}};
}

void RawImage::Populate(DrawList& out, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt || !texture) return;
  PopulateRect(out, *rt, rt->rect(), uvRect, texture.get(), drawColour(alpha), cornerRadius);
}

void Image::AddToFingerprint(UiFingerprint& f) const {
  Graphic::AddToFingerprint(f);
  const Bitmap* b = sprite.bitmap.get();
  f.Pointer(b);
  f.Word(b ? b->version : 0);
  f.Vec2(sprite.uv.min);
  f.Vec2(sprite.uv.max);
  // The flags use bits 0 to 2, the type starts at bit 4 and the method at bit 8, so combinations
  // cannot collide: Filled, Vertical and fillFromEnd give 16 + 256 + 2 = 274.
  f.Word((sprite.distanceField ? 1u : 0u) | (fillFromEnd ? 2u : 0u) | (preserveAspect ? 4u : 0u) |
         (static_cast<uint64_t>(type) << 4) | (static_cast<uint64_t>(fillMethod) << 8));
  f.Float(fillAmount);
  f.Float(cornerRadius);
  f.Float(outlineWidth);
}

void RawImage::AddToFingerprint(UiFingerprint& f) const {
  Graphic::AddToFingerprint(f);
  const Bitmap* b = texture.get();
  f.Pointer(b);
  f.Word(b ? b->version : 0);
  f.Vec2(uvRect.min);
  f.Vec2(uvRect.max);
  f.Float(cornerRadius);
}

}  // namespace engine::ui
