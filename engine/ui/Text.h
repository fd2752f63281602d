#pragma once
// A label: shaped with font fallback and bidi, aligned and wrapped in the element's
// rectangle, optionally sized to fit. Glyphs are rasterised at the pixel size the canvas
// shows them at and placed on whole pixels, so text stays sharp at every scale.
#include <memory>
#include <string>

#include "engine/text/TextBlock.h"
#include "engine/text/TextContext.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 24.0f;  // canvas units
  HorizontalAlign alignment = HorizontalAlign::Centre;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = true;
  // Largest size in [minSize, fontSize] that fits the rectangle.
  bool autoSize = false;
  float minSize = 10.0f;
  // Right-to-left paragraphs regardless of the letters (the Arabic and Hebrew layouts).
  bool rightToLeft = false;
  std::string language = "en";
  float lineSpacing = 1.0f;

  Text() { raycastTarget = false; }
  void Populate(DrawList& out, float alpha) const override;
  void AddToFingerprint(UiFingerprint& f) const override;
  // The laid-out size in canvas units at the current canvas scale.
  glm::vec2 preferredSize() const;
  // Glyphs the fonts could not show in the last layout.
  uint32_t missingGlyphs() const { return block_.Layout().missingGlyphs; }
  // The last layout: its lines, glyphs and size in pixels.
  const TextLayout& layout() const { return block_.Layout(); }

  // Every label shares one set of fonts and one glyph atlas, made on first use.
  static TextContext& Context();
  // The glyph atlas as a bitmap the UI renderer uploads; refreshed when glyphs were added.
  static const std::shared_ptr<Bitmap>& AtlasBitmap();

 private:
  TextStyle StyleFor(float pixelScale, glm::vec2 boxPixels) const;
  void Layout(float pixelScale, glm::vec2 boxPixels) const;
  mutable TextBlock block_;
};

}  // namespace engine::ui
