/*
 * Checks how shaped text is broken into lines, aligned in its box and scaled to fit. Shape fills a
 * reused TextLayout whose lines refer to the caller's text by byte range and to the glyph list by
 * index range, so the cases can compare both against the source string. Break decisions are
 * checked directly through LineBreak::Allowed and through wrapped paragraphs in several scripts.
 * Sizing is checked by shaping at the size FitSize returns and again one pixel above it.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "TextFixture.h"
#include "engine/text/LineBreak.h"
#include "engine/text/TextShaper.h"

namespace engine {
using test::SharedFonts;
using test::Style;

namespace {

// byteEnd is exclusive. The view points into text, so the string must outlive the result.
std::string_view LineText(const std::string& text, const TextLine& line) {
  return std::string_view(text).substr(line.byteStart, line.byteEnd - line.byteStart);
}

// A height of 0 sets no vertical limit: the first wrapping case expects several lines without
// overflow.
TextStyle Boxed(std::string_view language, float size, float width, float height = 0.0f) {
  TextStyle s = Style(language, size);
  s.boxWidth = width;
  s.boxHeight = height;
  return s;
}

}  // namespace

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  const std::string text = "Carve tunnels through the planet crust and watch the fleet regroup near the core";
  for (float width : {120.0f, 200.0f, 333.0f}) {
    shaper.Shape(text, Boxed("en", 18, width), layout);
    ASSERT_GT(layout.lines.size(), 1u) << width;
    // Joins the lines with one space each. The result equals the source only if each break dropped
    // exactly one space and no line lost or repeated a byte.
    std::string rejoined;
    for (const TextLine& line : layout.lines) {
      EXPECT_LE(line.width, width + 0.01f) << LineText(text, line);
      const std::string_view piece = LineText(text, line);
      ASSERT_FALSE(piece.empty());
      EXPECT_NE(piece.front(), ' ');
      EXPECT_NE(piece.back(), ' ');
      if (!rejoined.empty()) rejoined += ' ';
      rejoined += piece;
    }
    // Breaking only at spaces means no word was cut.
    EXPECT_EQ(rejoined, text) << width;
    EXPECT_FALSE(layout.overflows);
  }
}

TEST(TextLayout, RightToLeftParagraphWrapsInReadingOrderAndHugsTheRight) {
  VC_REQUIRE_FONT("Noto Sans Hebrew");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  const std::string text = "הצי חוזר לבסיס אחרי קרב ארוך ליד כוכב הלכת הקפוא 42";
  shaper.Shape(text, Boxed("he", 20, 140), layout);
  ASSERT_GT(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines.front().byteStart, 0u);  // the first words read are on the top line
  EXPECT_EQ(layout.lines.back().byteEnd, text.size());
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    EXPECT_TRUE(line.rightToLeft);
    EXPECT_NEAR(line.x + line.width, 140.0f, 0.01f) << "line " << i;
    if (i > 0) {
      EXPECT_EQ(line.byteStart, layout.lines[i - 1].byteEnd + 1) << "one space between lines";
    }
    // Within the line the first character read sits at the right end.
    const ShapedGlyph* first = nullptr;
    // Glyphs are stored left to right on screen, so the first character read has to be found by
    // its cluster, not taken from firstGlyph.
    for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
      if (layout.glyphs[g].cluster == line.byteStart) first = &layout.glyphs[g];
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->x, line.x + line.width * 0.8f);
  }
  // Measure must arrive at exactly the same box as Shape for the same text and style, hence the
  // comparison without a tolerance.
  const TextShaper::Extent extent = shaper.Measure(text, Boxed("he", 20, 140));
  EXPECT_EQ(extent.width, layout.width);
  EXPECT_EQ(extent.height, layout.height);
}

TEST(TextLayout, WordLongerThanTheLineIsCut) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  const std::string text = "Supercalifragilisticexpialidocious";
  shaper.Shape(text, Boxed("en", 20, 90), layout);
  ASSERT_GT(layout.lines.size(), 2u);
  size_t covered = 0;
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 90.01f);
    // Each line starts where the last one ended: a cut inside a word drops no byte, unlike a break
    // at a space.
    EXPECT_EQ(line.byteStart, covered);
    covered = line.byteEnd;
  }
  EXPECT_EQ(covered, text.size());
}

TEST(TextLayout, CjkAndThaiWrapBetweenClustersKeepingPunctuationAndMarks) {
  struct Case {
    const char* language;
    const char* family;
    const char* text;
  };
  const Case cases[] = {
      {"ja", "Noto Sans CJK JP", "惑星の地殻を掘り進み、艦隊が中心核の近くで再集結するのを見守ろう。敵の船は待ってくれない。"},
      {"zh-Hans", "Noto Sans CJK SC", "穿过行星地壳挖掘隧道，看着舰队在核心附近重新集结。敌人的飞船不会等待。"},
      {"th", "Noto Sans Thai", "เจาะอุโมงค์ผ่านเปลือกดาวเคราะห์และเฝ้าดูกองเรือรวมตัวใกล้แกนกลางของดาว"},
  };
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  for (const Case& c : cases) {
    VC_REQUIRE_FONT(c.family);
    const std::string text = c.text;
    shaper.Shape(text, Boxed(c.language, 20, 150), layout);
    EXPECT_GT(layout.lines.size(), 2u) << c.language;
    EXPECT_EQ(layout.missingGlyphs, 0u);
    for (const TextLine& line : layout.lines) {
      EXPECT_LE(line.width, 150.01f) << LineText(text, line);
      const std::string_view piece = LineText(text, line);
      ASSERT_FALSE(piece.empty());
      // Each of these characters takes three bytes in UTF-8, so comparing the first three bytes of
      // the line tests its first character.
      for (std::string_view banned : {"。", "、", "，"}) EXPECT_NE(piece.substr(0, 3), banned) << piece;
      // Thai vowel signs and tone marks never start a line; leading vowels never end one.
      for (std::string_view mark : {"ั", "ิ", "ี", "ุ", "่", "้", "ื", "ู", "็"}) EXPECT_NE(piece.substr(0, 3), mark) << piece;
      for (std::string_view lead : {"เ", "แ", "โ", "ใ", "ไ"})
        if (piece.size() >= 3) {
          // Depends on the length check above, as size() - 3 would wrap for a shorter piece and
          // substr would throw.
          EXPECT_NE(piece.substr(piece.size() - 3), lead) << piece;
        }
    }
  }
}

TEST(TextLayout, BreakRules) {
  // Allowed takes the characters before and after a possible break, so a break may fall after a
  // space but not before it.
  EXPECT_TRUE(LineBreak::Allowed(U' ', U'a'));
  EXPECT_FALSE(LineBreak::Allowed(U'a', U'b'));
  EXPECT_FALSE(LineBreak::Allowed(U'a', U' '));
  EXPECT_TRUE(LineBreak::Allowed(U'\u4E16', U'\u754C'));   // between ideographs
  EXPECT_FALSE(LineBreak::Allowed(U'\u4E16', U'\u3002'));  // not before a full stop
  EXPECT_FALSE(LineBreak::Allowed(U'\u300C', U'\u4E16'));  // not after an opening bracket
  EXPECT_TRUE(LineBreak::Allowed(U'a', U'\u4E16'));
  EXPECT_FALSE(LineBreak::Allowed(U'\u0E40', U'\u0E14'));  // Thai leading vowel stays with its consonant
  EXPECT_FALSE(LineBreak::Allowed(U'a', U'\u00A0'));
}

TEST(TextLayout, AlignmentOffsetsFollowDirection) {
  VC_REQUIRE_FONT("Noto Sans");
  VC_REQUIRE_FONT("Noto Sans Hebrew");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  struct Case {
    const char* text;
    const char* language;
    HorizontalAlign align;
    float expected;  // in units of the free space, box width minus line width
  };
  const Case cases[] = {
      {"Hangar", "en", HorizontalAlign::Left, 0.0f},   {"Hangar", "en", HorizontalAlign::Centre, 0.5f},
      {"Hangar", "en", HorizontalAlign::Right, 1.0f},  {"Hangar", "en", HorizontalAlign::Start, 0.0f},
      {"Hangar", "en", HorizontalAlign::End, 1.0f},    {"מוסך", "he", HorizontalAlign::Start, 1.0f},
      {"מוסך", "he", HorizontalAlign::End, 0.0f},      {"מוסך", "he", HorizontalAlign::Left, 0.0f},
      {"מוסך", "he", HorizontalAlign::Centre, 0.5f},
  };
  for (const Case& c : cases) {
    TextStyle style = Boxed(c.language, 24, 300);
    style.align = c.align;
    shaper.Shape(c.text, style, layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    EXPECT_NEAR(line.x, (300.0f - line.width) * c.expected, 0.01f) << c.text << " " << static_cast<int>(c.align);
    // Glyphs move with their line.
    EXPECT_GE(layout.glyphs.front().x, line.x - 2.0f);
    EXPECT_LE(layout.glyphs.back().x + layout.glyphs.back().advance, line.x + line.width + 2.0f);
  }
  // Unbounded: lines align against the widest line.
  TextStyle open = Style("en", 24);
  open.align = HorizontalAlign::Right;
  shaper.Shape("Launch\nGo", open, layout);
  ASSERT_EQ(layout.lines.size(), 2u);
  // Launch is the wider line and defines layout.width, so it sits at 0 while Go is pushed right to
  // end at that width.
  EXPECT_NEAR(layout.lines[0].x, 0.0f, 0.01f);
  EXPECT_NEAR(layout.lines[1].x + layout.lines[1].width, layout.width, 0.01f);
}

TEST(TextLayout, ParagraphsLineHeightAndVerticalAlignment) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  shaper.Shape("Shields\nHull\n\nEngines", Style("en", 20), layout);
  // Three newlines make four lines; the empty one between the two adjacent newlines still takes a
  // full line height, as the baseline and height checks show.
  ASSERT_EQ(layout.lines.size(), 4u);
  EXPECT_EQ(layout.lines[2].glyphCount, 0u);
  EXPECT_GT(layout.lineHeight, 20.0f);
  EXPECT_NEAR(layout.lines[0].baseline, layout.ascent, 0.01f);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(layout.lines[i].baseline - layout.lines[i - 1].baseline, layout.lineHeight, 0.01f);
  EXPECT_NEAR(layout.height, 4 * layout.lineHeight, 0.01f);
  shaper.Shape("Shields\nHull\n\nEngines", Boxed("en", 20, 500), layout);
  EXPECT_EQ(layout.lines.size(), 4u) << "wrapping keeps the empty paragraph";

  const float single = layout.lineHeight;
  TextStyle spaced = Style("en", 20);
  spaced.lineSpacing = 1.5f;
  spaced.boxHeight = 300.0f;
  for (auto [align, fraction] : {std::pair{VerticalAlign::Top, 0.0f}, {VerticalAlign::Middle, 0.5f}, {VerticalAlign::Bottom, 1.0f}}) {
    spaced.verticalAlign = align;
    shaper.Shape("Shields\nHull", spaced, layout);
    EXPECT_NEAR(layout.lineHeight, single * 1.5f, 0.01f);
    // The box's spare height is shared out by the fraction: if two lines came to 80, Middle would
    // start the block at 110 and the first baseline would lie ascent below that.
    EXPECT_NEAR(layout.lines[0].baseline, (300.0f - layout.height) * fraction + layout.ascent, 0.01f);
  }
}

// A line that starts where the text had no space: a word cut in two.
bool CutsAWord(const TextLayout& layout, const std::string& text) {
  for (size_t i = 1; i < layout.lines.size(); ++i) {
    const uint32_t at = layout.lines[i].byteStart;
    if (at > 0 && at < text.size() && text[at - 1] != ' ') return true;
  }
  return false;
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  const std::string text = "Mission complete: the enemy fleet has been destroyed";
  struct Case {
    float width, height;
  };
  for (const Case box : {Case{400, 60}, Case{200, 120}, Case{120, 300}, Case{900, 50}}) {
    TextStyle style = Boxed("en", 12, box.width, box.height);
    const float size = shaper.FitSize(text, style, 8, 60);
    ASSERT_GE(size, 8.0f);
    ASSERT_LE(size, 60.0f);
    style.pixelSize = size;
    shaper.Shape(text, style, layout);
    EXPECT_FALSE(layout.overflows) << box.width << "x" << box.height << " at " << size;
    // At the ceiling a larger size might fit too, so the next check applies only below it. One
    // pixel more must either overflow the box or split a word, the two things that rule a size
    // out.
    if (size < 60.0f) {
      style.pixelSize = size + 1.0f;
      shaper.Shape(text, style, layout);
      EXPECT_TRUE(layout.overflows || CutsAWord(layout, text)) << box.width << "x" << box.height << " one pixel above " << size;
    }
    // The same through the style, as the UI asks for it.
    TextStyle automatic = Boxed("en", 12, box.width, box.height);
    automatic.autoSize = true;
    automatic.minSize = 8;
    automatic.maxSize = 60;
    shaper.Shape(text, automatic, layout);
    EXPECT_EQ(layout.pixelSize, size);
  }
  // A long word in a tall, narrow box shrinks rather than being cut, down to the floor.
  TextStyle narrow = Boxed("en", 12, 90, 200);
  narrow.autoSize = true;
  narrow.minSize = 8;
  narrow.maxSize = 40;
  // One word with no space to break at, so a single line shows that the size came down until the
  // whole word fitted in 90.
  shaper.Shape("Raketenwerfer", narrow, layout);
  EXPECT_EQ(layout.lines.size(), 1u) << "at " << layout.pixelSize;
  EXPECT_FALSE(layout.overflows);
  EXPECT_EQ(shaper.FitSize(text, Boxed("en", 12, 30, 10), 8, 60), 8.0f);      // nothing fits: the floor
  EXPECT_EQ(shaper.FitSize("Go", Boxed("en", 12, 2000, 500), 8, 60), 60.0f);  // everything fits: the ceiling
}

}  // namespace engine
