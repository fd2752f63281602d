#pragma once
// Shapes UTF-8 text into positioned glyphs: libraqm does bidi and HarfBuzz shaping,
// this class picks a face per character, breaks lines, aligns and sizes.
// Main thread only: it shares FreeType faces (and their current size) with the atlas.
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

struct hb_buffer_t;

namespace engine {

class TextShaper {
 public:
  explicit TextShaper(FontLibrary& fonts);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // Lays `utf8` out into `out`, reusing its buffers. '\n' starts a paragraph, each with
  // its own base direction under TextDirection::Auto. Malformed bytes show as U+FFFD,
  // other control characters as spaces; clusters index the text as given.
  void Shape(std::string_view utf8, const TextStyle& style, TextLayout& out);

  // The largest size in [minSize, maxSize] (whole pixels in between) at which the text
  // fits boxWidth x boxHeight under the style's wrapping; minSize when none does.
  float FitSize(std::string_view utf8, const TextStyle& style, float minSize, float maxSize);

  struct Extent {
    float width = 0.0f, height = 0.0f;
  };
  // Width of the widest line and height of all lines, as Shape would lay them out.
  Extent Measure(std::string_view utf8, const TextStyle& style);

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
  struct LineRange {
    size_t start, end;  // characters, trailing spaces included
    float width;        // trailing spaces excluded, unless the paragraph fits whole
  };

  void ComputeAdvances(size_t c0, size_t c1);
  bool NeedsReordering(size_t c0, size_t c1) const;
  // Greedy breaking with the characters' advances times `scale`, into breaks_.
  void BreakParagraph(size_t c0, size_t c1, float maxWidth, float scale);
  void EmitLine(size_t c0, size_t c1, bool rightToLeft, const RawGlyph* first, const RawGlyph* last, TextLayout& out);
  bool TakeLineMetrics(const TextStyle& style, float& ascent, float& descent, float& lineHeight) const;
  float FitPrepared(const TextStyle& style, float minSize, float maxSize);
  size_t CharAtByte(uint32_t byte, size_t c0, size_t c1) const;

  FontLibrary& fonts_;
  // Scratch reused between calls; shaping a changed string may grow them, nothing else does.
  std::string text_;        // sanitised copy of the input, same byte offsets
  std::vector<Char> chars_;
  std::vector<RawGlyph> paragraphGlyphs_;
  std::vector<RawGlyph> lineGlyphs_;
  std::vector<LineRange> breaks_;  // the current paragraph's lines
  bool cutWord_ = false;           // a BreakParagraph since the last reset cut a word
  TextLayout probe_;
  // Itemisation scratch: one entry per character of the range being shaped.
  std::vector<uint32_t> bidiTypes_, bracketTypes_, codepoints_;
  std::vector<int8_t> levels_;
  std::vector<uint32_t> scripts_;
  struct Run {
    size_t c0, c1;
    int level;
  };
  std::vector<Run> runs_;
  hb_buffer_t* buffer_ = nullptr;
  const FontChain* chain_ = nullptr;
  std::string language_;
  bool languageRightToLeft_ = false;
};

}  // namespace engine
