/*
 * Feeds 150 random mixtures of scripts, control characters and broken UTF-8 through shaping and
 * then through a small glyph atlas, checking structure rather than exact positions. The shaper,
 * layout and atlas live across rounds, so state left by one round is carried into the next. The
 * generator has a fixed seed, so a failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextShaper.h"

namespace engine {
using test::SharedFonts;

// Mixed scripts, marks, joiners, controls and broken bytes in random styles: layouts stay
// self-consistent and every index stays inside the text.
TEST(TextRobustness, RandomMixedTextKeepsLayoutsConsistent) {
  VC_REQUIRE_FONT("Noto Sans");
  const char* pieces[] = {"Fleet ", "שלום ", "مرحبا ", "123 ", "ดาว", "宇宙", "。", "\n", " ", "\t", "\xFF", "\xE2\x82",
                          "e\xCC\x81", "\u200D", "(", ")", "Ωμέγα ", "Привет ", "한국어 ", "\u202E", "\r\n", "ـــ", "  "};
  const char* languages[] = {"en", "ar", "he", "th", "ja", "ko", "zh-Hant", ""};
  std::mt19937 rng(1234);
  // Each call consumes one random number, so adding, removing or reordering a pick changes the
  // rounds that follow.
  const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  TextShaper shaper(SharedFonts());
  AtlasSettings small;
  small.width = small.height = 64;
  small.maxWidth = small.maxHeight = 256;  // small enough to evict now and then
  GlyphAtlas atlas(SharedFonts(), small);
  TextLayout layout;
  std::vector<GlyphQuad> quads;
  for (int round = 0; round < 150; ++round) {
    std::string text;
    // A count of 0 gives empty text, which must still produce one line.
    const size_t count = pick(12);
    for (size_t i = 0; i < count; ++i) text += pieces[pick(std::size(pieces))];
    TextStyle style;
    style.language = languages[pick(std::size(languages))];
    style.pixelSize = static_cast<float>(pick(40)) - 2.0f;  // zero and negative included
    // The limits here and below cover values 0 to 2 for direction and vertical alignment and 0 to
    // 4 for horizontal alignment; a new enumerator beyond those needs a higher limit to be
    // reached.
    style.direction = static_cast<TextDirection>(pick(3));
    style.align = static_cast<HorizontalAlign>(pick(5));
    style.verticalAlign = static_cast<VerticalAlign>(pick(3));
    style.boxWidth = pick(3) ? static_cast<float>(pick(300)) : 0.0f;
    style.boxHeight = pick(2) ? static_cast<float>(pick(200)) : 0.0f;
    style.autoSize = pick(4) == 0;
    style.minSize = 6.0f;
    style.maxSize = 40.0f;
    shaper.Shape(text, style, layout);

    SCOPED_TRACE("round " + std::to_string(round));
    uint32_t glyphs = 0;
    uint32_t previousEnd = 0;
    for (const TextLine& line : layout.lines) {
      EXPECT_EQ(line.firstGlyph, glyphs);
      glyphs += line.glyphCount;
      EXPECT_LE(line.byteStart, line.byteEnd);
      // Lines may leave a gap between their byte ranges, where a space or newline was dropped, but
      // may not overlap or go backwards.
      EXPECT_GE(line.byteStart, previousEnd);
      EXPECT_LE(line.byteEnd, text.size());
      previousEnd = line.byteEnd;
    }
    EXPECT_EQ(glyphs, layout.glyphs.size());
    EXPECT_GE(layout.lines.size(), 1u) << "language '" << style.language << "' size " << style.pixelSize << " auto " << style.autoSize;
    for (const ShapedGlyph& g : layout.glyphs) EXPECT_LT(g.cluster, text.size());
    if (style.autoSize) {
      EXPECT_GE(layout.pixelSize, 6.0f);
      EXPECT_LE(layout.pixelSize, 40.0f);
    }
    quads.clear();
    atlas.AppendQuads(layout, 0, 0, quads);
    for (const GlyphQuad& q : quads) {
      EXPECT_GE(q.u0, 0.0f);
      EXPECT_LE(q.u1, 1.0f);
      EXPECT_GE(q.v0, 0.0f);
      EXPECT_LE(q.v1, 1.0f);
      // Strictly less, so a blank glyph must not add a zero-width quad.
      EXPECT_LT(q.x0, q.x1);
    }
  }
}

}  // namespace engine
