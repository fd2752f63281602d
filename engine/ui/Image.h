#pragma once
// A sprite or a flat colour over the element's rectangle, with optional rounded corners
// (drawn analytically, so they stay crisp at any scale) and a fill amount.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  // Fill from the right or the top instead of the left or bottom.
  bool fillFromEnd = false;
  // Canvas units; clamped to half the shorter side.
  float cornerRadius = 0.0f;
  // Above 0 draws only an outline this many canvas units thick (a focus ring, a border).
  float outlineWidth = 0.0f;
  // Fit the sprite inside the rectangle without stretching it.
  bool preserveAspect = false;

  void Populate(DrawList& out, float alpha) const override;
  void AddToFingerprint(UiFingerprint& f) const override;
};

// Shows a whole bitmap (a preview, a render target read back) with a uv rectangle.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Bitmap> texture;
  // Shows a texture of the renderer (a render target, a decoded preview) through `texture`.
  void SetTexture(std::shared_ptr<engine::Texture> t);
  Rect uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
  float cornerRadius = 0.0f;

  void Populate(DrawList& out, float alpha) const override;
  void AddToFingerprint(UiFingerprint& f) const override;
};

// Draws a rectangle of `uv` from `bitmap` (or a solid shape without one) over `r` in local space.
void PopulateRect(DrawList& out, const RectTransform& rt, Rect r, const Rect& uv, const Bitmap* bitmap,
                  glm::vec4 colour, float cornerRadius, bool distanceField = false, float outlineWidth = 0.0f);

}  // namespace engine::ui
