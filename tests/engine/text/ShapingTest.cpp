/*
 * Checks how text becomes positioned glyphs: which face supplies a character, in what order
 * right-to-left and mixed text appears, and how glyphs refer back to the source. Shape lists
 * glyphs from left to right on screen, each with a cluster that is a byte offset into the caller's
 * string. Several cases use that offset, through GlyphAt, to find the glyph for a character and
 * then compare indices, x positions or fonts. Their literals act as both input and index, so
 * editing one moves the offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "TextFixture.h"
#include "engine/text/TextShaper.h"

namespace engine {
using test::SharedFonts;
using test::Style;

namespace {

// Index of the glyph whose cluster starts at `byte`, or -1.
int GlyphAt(const TextLayout& layout, size_t byte) {
  // Returns the first match in screen order when several glyphs share a cluster. A byte inside a
  // cluster but not at its start gives -1.
  for (size_t i = 0; i < layout.glyphs.size(); ++i)
    if (layout.glyphs[i].cluster == byte) return static_cast<int>(i);
  return -1;
}

struct Sentence {
  const char* language;
  const char* family;
  const char* text;
};

const Sentence kSentences[] = {
    {"ar", "Noto Naskh Arabic", "مرحبا بالعالم، هذه لعبة فضاء ٣ و 42."},
    {"he", "Noto Sans Hebrew", "שלום עולם, זה משחק חלל עם 3 ספינות."},
    {"th", "Noto Sans Thai", "สวัสดีชาวโลก นี่คือเกมอวกาศที่มีดาวเคราะห์"},
    {"ja", "Noto Sans CJK JP", "こんにちは世界。これは宇宙のゲームです、カタカナ 123。"},
    {"ko", "Noto Sans CJK KR", "안녕하세요 우주 게임입니다."},
    {"zh-Hans", "Noto Sans CJK SC", "你好，世界。这是一个太空游戏。"},
    {"ru", "Noto Sans", "Привет, мир! Ελληνικά, Français, Türkçe, Tiếng Việt."},
};

}  // namespace

TEST(TextShaper, SentencesOfEveryScriptHaveNoMissingGlyph) {
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  for (const Sentence& s : kSentences) {
    VC_REQUIRE_FONT(s.family);
    // Both with the language's own chain and from an English interface through fallback.
    for (const char* language : {s.language, "en"}) {
      shaper.Shape(s.text, Style(language), layout);
      EXPECT_EQ(layout.missingGlyphs, 0u) << s.text << " as " << language;
      EXPECT_FALSE(layout.glyphs.empty());
      // Glyph 0 is a font's missing-glyph entry, so this names the cluster that failed where the
      // counter gives only a total.
      for (const ShapedGlyph& g : layout.glyphs) EXPECT_NE(g.glyph, 0u) << s.text << " as " << language << " cluster " << g.cluster;
    }
  }
}

TEST(TextShaper, FallbackPicksAFacePerScript) {
  VC_REQUIRE_FONT("Noto Sans");
  VC_REQUIRE_FONT("Noto Sans Hebrew");
  VC_REQUIRE_FONT("Noto Sans Thai");
  VC_REQUIRE_FONT("Noto Sans CJK JP");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  const std::string text = "Fleet\u3000שלום ดาว 宇宙";  // the ideographic space is not in the Latin face
  shaper.Shape(text, Style("en"), layout);
  EXPECT_EQ(layout.missingGlyphs, 0u);
  const auto familyAt = [&](const char* piece) {
    const int g = GlyphAt(layout, text.find(piece));
    // A missing glyph yields the name none, so the comparison fails readably instead of indexing
    // with -1.
    return g < 0 ? std::string("none") : SharedFonts().FamilyName(layout.glyphs[static_cast<size_t>(g)].font);
  };
  EXPECT_EQ(familyAt("F"), "Noto Sans");
  EXPECT_EQ(familyAt("ש"), "Noto Sans Hebrew");
  EXPECT_EQ(familyAt("ด"), "Noto Sans Thai");
  EXPECT_EQ(familyAt("宇"), "Noto Sans CJK JP");
}

TEST(TextShaper, RightToLeftComesOutInVisualOrderWithDigitsLeftToRight) {
  struct Case {
    const char* language;
    const char* family;
    std::string text;
    const char* lastWord;
  };
  const Case cases[] = {
      {"he", "Noto Sans Hebrew", "שלום 123 עולם", "עולם"},
      {"ar", "Noto Naskh Arabic", "مرحبا 123 عالم", "عالم"},
  };
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  for (const Case& c : cases) {
    VC_REQUIRE_FONT(c.family);
    shaper.Shape(c.text, Style(c.language), layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].rightToLeft);
    const int one = GlyphAt(layout, c.text.find('1'));
    const int two = GlyphAt(layout, c.text.find('2'));
    const int three = GlyphAt(layout, c.text.find('3'));
    const int firstWord = GlyphAt(layout, 0);
    const int lastWord = GlyphAt(layout, c.text.find(c.lastWord));
    // Must come before the x lookups: an index of -1 cast to size_t would read far outside the
    // glyph list.
    ASSERT_TRUE(one >= 0 && two >= 0 && three >= 0 && firstWord >= 0 && lastWord >= 0) << c.language;
    const auto x = [&](int g) { return layout.glyphs[static_cast<size_t>(g)].x; };
    // On screen the expected order is last word, 1, 2, 3, first word: the digits keep their own
    // left-to-right order inside a right-to-left line.
    EXPECT_LT(x(one), x(two)) << c.language;
    EXPECT_LT(x(two), x(three)) << c.language;
    // Reading right to left: first word at the right, then the number, then the last word.
    EXPECT_GT(x(firstWord), x(three)) << c.language;
    EXPECT_LT(x(lastWord), x(one)) << c.language;
    // Glyphs are listed left to right on screen.
    for (size_t i = 1; i < layout.glyphs.size(); ++i) EXPECT_LE(layout.glyphs[i - 1].x, layout.glyphs[i].x + 0.01f) << c.language;
  }
}

TEST(TextShaper, BaseDirectionFollowsFirstStrongLetterOrTheMode) {
  VC_REQUIRE_FONT("Noto Sans Hebrew");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  struct Case {
    const char* text;
    const char* language;
    TextDirection direction;
    bool rightToLeft;
  };
  // Auto takes the first strong letter even against the language, as in the second row, and digits
  // and punctuation are not strong. An explicit direction overrides both, as in the last two rows.
  const Case cases[] = {
      {"שלום world", "en", TextDirection::Auto, true},
      {"world שלום", "he", TextDirection::Auto, false},
      {"123 !", "he", TextDirection::Auto, true},  // no letter: the language decides
      {"123 !", "en", TextDirection::Auto, false},
      {"world", "en", TextDirection::RightToLeft, true},
      {"שלום", "he", TextDirection::LeftToRight, false},
  };
  for (const Case& c : cases) {
    TextStyle style = Style(c.language);
    style.direction = c.direction;
    shaper.Shape(c.text, style, layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].rightToLeft, c.rightToLeft) << c.text;
  }
  // In a left-to-right paragraph a Hebrew word still reads right to left inside itself.
  TextStyle ltr = Style("en");
  ltr.direction = TextDirection::LeftToRight;
  const std::string mixed = "go אבג now";
  shaper.Shape(mixed, ltr, layout);
  const int alef = GlyphAt(layout, mixed.find("א"));
  const int gimel = GlyphAt(layout, mixed.find("ג"));
  const int go = GlyphAt(layout, 0);
  const int now = GlyphAt(layout, mixed.find("now"));
  ASSERT_TRUE(alef >= 0 && gimel >= 0 && go >= 0 && now >= 0);
  // Glyph indices stand in for positions because the list runs left to right. The expected order
  // is go, gimel, bet, alef, now; alef is read first, so it lies rightmost in its word.
  EXPECT_LT(go, gimel);
  EXPECT_LT(gimel, alef);
  EXPECT_LT(alef, now);
}

TEST(TextShaper, ArabicLettersTakeTheirJoiningForms) {
  VC_REQUIRE_FONT("Noto Naskh Arabic");
  TextShaper shaper(SharedFonts());
  TextLayout isolated, joined;
  shaper.Shape("ب", Style("ar"), isolated);
  shaper.Shape("ببب", Style("ar"), joined);
  ASSERT_EQ(isolated.glyphs.size(), 1u);
  ASSERT_EQ(joined.glyphs.size(), 3u);
  // Visual order: the final form is leftmost, the initial form rightmost.
  EXPECT_EQ(joined.glyphs[2].cluster, 0u);
  // Collects glyph ids without duplicates. Three joined shapes plus the isolated one give 4;
  // without joining, the same id would repeat and the set would be smaller.
  std::set<uint32_t> forms;
  for (const ShapedGlyph& g : joined.glyphs) forms.insert(g.glyph);
  forms.insert(isolated.glyphs[0].glyph);
  EXPECT_EQ(forms.size(), 4u) << "isolated, initial, medial and final forms should all differ";
}

TEST(TextShaper, ClustersIndexTheCallersBytes) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
  // Offsets are a 0, the bad byte 1, b 2, tab 3, c 4 and the two-byte e-acute 5, so the size is 7.
  // Swapping the bad byte for a three-byte U+FFFD without mapping back would move b to 4.
  const std::string text = "a\xFF" "b\tc\xC3\xA9";  // a bad byte and a tab stay one byte each
  shaper.Shape(text, Style("en"), layout);
  std::set<uint32_t> clusters;
  for (const ShapedGlyph& g : layout.glyphs) clusters.insert(g.cluster);
  EXPECT_TRUE(clusters.count(text.find('b')));
  EXPECT_TRUE(clusters.count(text.find('c')));
  EXPECT_TRUE(clusters.count(text.find('c') + 1));
  for (uint32_t c : clusters) EXPECT_LT(c, text.size());
}

TEST(TextShaper, AdvancesScaleWithPixelSize) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout small, large;
  shaper.Shape("Carve the void", Style("en", 16), small);
  shaper.Shape("Carve the void", Style("en", 32), large);
  EXPECT_GT(small.width, 50.0f);
  // Allows 2 percent of the small width: for 100, the large width must lie within 2 of 200.
  EXPECT_NEAR(large.width, small.width * 2.0f, small.width * 0.02f);
  EXPECT_NEAR(large.lineHeight, small.lineHeight * 2.0f, 1.0f);
  EXPECT_EQ(large.pixelSize, 32.0f);
}

// Each face keeps one HarfBuzz font; the atlas resizes the same faces between two shapings,
// and the kept font must follow whatever size the face was last given.
TEST(TextShaper, KeptFontsFollowTheFaceSizeWhoeverSetIt) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  for (const char* language : {"en", "ja", "ar"}) {
    const char* text = language[0] == 'e' ? "Carve the void" : language[0] == 'j' ? "惑星の地殻" : "احفر الأنفاق";
    TextLayout first, again;
    shaper.Shape(text, Style(language, 16), first);
    // Sets each face in the chain to 40 pixels, in 64ths, after the first shaping at 16. The
    // second shaping must put 16 back; widths and positions are compared exactly, so a size left
    // at 40 shows up.
    for (FontId id : SharedFonts().ChainFor(language)) SharedFonts().SetSize(id, 40 * 64);
    shaper.Shape(text, Style(language, 16), again);
    EXPECT_EQ(again.width, first.width) << language;
    ASSERT_EQ(again.glyphs.size(), first.glyphs.size()) << language;
    for (size_t i = 0; i < first.glyphs.size(); ++i) EXPECT_EQ(again.glyphs[i].x, first.glyphs[i].x) << language;
  }
}

}  // namespace engine
