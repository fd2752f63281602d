#pragma once
// Shapes UTF-8 text into positioned glyphs: libraqm does bidi and HarfBuzz shaping,
// this class picks a face per character, breaks lines, aligns and sizes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace engine {

class TextShaper {
 public:
  explicit TextShaper(FontLibrary& fonts);

  // Lays `utf8` out into `out`, reusing its buffers. '\n' starts a paragraph, each with
  // its own base direction under TextDirection::Auto. Malformed bytes show as U+FFFD,
  // other control characters as spaces; clusters index the text as given.
  void Shape(std::string_view utf8, const TextStyle& style, TextLayout& out);

  // The largest size in [minSize, maxSize] (whole pixels in between) at which the text
  // fits boxWidth x boxHeight under the style's wrapping; minSize when none does.
  float FitSize(std::string_view utf8, const TextStyle& style, float minSize, float maxSize);

  FontLibrary& Fonts() const { return fonts_; }

 private:
  struct Char {
    char32_t cp;
    uint32_t byte;
    FontId font;
    float advance;      // sum of the advances of the glyphs whose cluster starts here
    bool clusterStart;  // a line may only break where a cluster starts
  };
  struct RawGlyph {
    FontId font;
    uint32_t glyph;
    float advance, xOffset, yOffset;
    uint32_t cluster;
  };

  void LayoutAt(uint32_t size26_6, const TextStyle& style, TextLayout& out);
  bool Prepare(std::string_view utf8, const TextStyle& style);
  void AssignFonts(size_t c0, size_t c1);
  bool ResolveRightToLeft(size_t c0, size_t c1) const;
  void ShapeRange(size_t c0, size_t c1, bool rightToLeft, std::vector<RawGlyph>& out);
  void BreakParagraph(size_t c0, size_t c1, float maxWidth);
  void EmitLine(size_t c0, size_t c1, bool rightToLeft, const std::vector<RawGlyph>* shaped, TextLayout& out);
  size_t CharAtByte(uint32_t byte, size_t c0, size_t c1) const;

  FontLibrary& fonts_;
  // Scratch reused between calls; shaping a changed string may grow them, nothing else does.
  std::string text_;        // sanitised copy of the input, same byte offsets
  std::vector<Char> chars_;
  std::vector<RawGlyph> paragraphGlyphs_;
  std::vector<RawGlyph> lineGlyphs_;
  std::vector<std::pair<size_t, size_t>> breaks_;  // char ranges of the current paragraph's lines
  TextLayout probe_;
  const FontChain* chain_ = nullptr;
  std::string language_;
  bool languageRightToLeft_ = false;
};

}  // namespace engine
