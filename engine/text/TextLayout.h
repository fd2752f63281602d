#pragma once
// What the shaper takes (a style) and gives (positioned glyphs in visual order, by line).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"

namespace engine {

// Base direction of each paragraph. Auto takes the first strong letter's direction,
// and the language's when there is none (digits only, say).
enum class TextDirection : uint8_t { Auto, LeftToRight, RightToLeft };
// Start and End follow the paragraph's direction: Start is the right edge for right-to-left.
enum class HorizontalAlign : uint8_t { Start, Left, Centre, Right, End };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float pixelSize = 16.0f;
  std::string language = "en";  // BCP 47 tag; picks the font chain and shaping rules
  TextDirection direction = TextDirection::Auto;
  HorizontalAlign align = HorizontalAlign::Start;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  float lineSpacing = 1.0f;  // multiple of the fonts' natural line height
  float boxWidth = 0.0f;     // 0: unbounded, lines align against the widest one
  float boxHeight = 0.0f;    // 0: unbounded, text hangs from the top
  bool wrap = true;          // wrap at boxWidth
  // Auto size: the largest pixel size in [minSize, maxSize] whose layout fits the box.
  bool autoSize = false;
  float minSize = 8.0f;
  float maxSize = 72.0f;

  bool operator==(const TextStyle&) const = default;
};

// Coordinates are pixels from the box's top-left, y down; (x, y) is the glyph's origin
// on the baseline, offsets from shaping included.
struct ShapedGlyph {
  FontId font = kNoFont;
  uint32_t glyph = 0;  // 0 means no face in the chain has the character
  float x = 0.0f;
  float y = 0.0f;
  float advance = 0.0f;
  uint32_t cluster = 0;  // byte offset in the text of the first character this glyph shows
};

struct TextLine {
  uint32_t firstGlyph = 0;
  uint32_t glyphCount = 0;
  uint32_t byteStart = 0;  // the line's characters, logical order, trailing spaces excluded
  uint32_t byteEnd = 0;
  float x = 0.0f;  // left edge after alignment
  float baseline = 0.0f;
  float width = 0.0f;
  bool rightToLeft = false;  // the paragraph's base direction
};

struct TextLayout {
  std::vector<ShapedGlyph> glyphs;  // line by line, each line left to right on screen
  std::vector<TextLine> lines;
  float width = 0.0f;   // widest line
  float height = 0.0f;  // lines * lineHeight
  float pixelSize = 0.0f;
  float ascent = 0.0f;
  float descent = 0.0f;
  float lineHeight = 0.0f;
  uint32_t missingGlyphs = 0;
  bool overflows = false;  // wider or taller than a bounded box

  void Clear() {
    glyphs.clear();
    lines.clear();
    width = height = pixelSize = ascent = descent = lineHeight = 0.0f;
    missingGlyphs = 0;
    overflows = false;
  }
};

}  // namespace engine
