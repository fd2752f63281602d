/*
 * Checks how languages and scripts are mapped to font chains, and how family names are mapped to
 * loaded faces. Several cases go through the library returned by SharedFonts, so faces loaded by
 * one case can still be present in a later one; the missing-font case builds its own. Expectations
 * are tied to particular Noto families, so the cases that depend on them name them through
 * VC_REQUIRE_FONT before looking at a chain or face.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TextFixture.h"
#include "engine/core/Log.h"

namespace engine {
using test::SharedFonts;

TEST(FontLibrary, EachLanguageStartsWithItsOwnFace) {
  struct Case {
    const char* tag;
    const char* family;
  };
  // The last row spells its tag with an underscore and a region, and must still reach the
  // Traditional Chinese face that zh-Hant gets.
  const Case cases[] = {
      {"en", "Noto Sans"},         {"ru", "Noto Sans"},        {"el", "Noto Sans"},
      {"ar", "Noto Naskh Arabic"}, {"he", "Noto Sans Hebrew"}, {"th", "Noto Sans Thai"},
      {"ja", "Noto Sans CJK JP"},  {"ko", "Noto Sans CJK KR"}, {"zh-Hans", "Noto Sans CJK SC"},
      {"zh-Hant", "Noto Sans CJK TC"}, {"zh_TW", "Noto Sans CJK TC"},
  };
  for (const Case& c : cases) VC_REQUIRE_FONT(c.family);
  for (const Case& c : cases) {
    const FontChain& chain = SharedFonts().ChainFor(c.tag);
    ASSERT_GT(chain.count, 0) << c.tag;
    EXPECT_EQ(SharedFonts().FamilyName(chain.Primary()), c.family) << c.tag;
    // Every chain reaches every script the game's languages use.
    for (const char* other : {"Noto Sans", "Noto Sans Hebrew", "Noto Sans Thai"})
      if (FontId id = SharedFonts().FindFamily(other); id != kNoFont) {
        EXPECT_TRUE(chain.Contains(id)) << c.tag << " lacks " << other;
      }
  }
}

TEST(FontLibrary, CjkCollectionFacesAreDistinctMembers) {
  VC_REQUIRE_FONT("Noto Sans CJK JP");
  VC_REQUIRE_FONT("Noto Sans CJK KR");
  VC_REQUIRE_FONT("Noto Sans CJK SC");
  FT_Face jp = SharedFonts().Face(SharedFonts().FindFamily("Noto Sans CJK JP"));
  FT_Face kr = SharedFonts().Face(SharedFonts().FindFamily("Noto Sans CJK KR"));
  FT_Face sc = SharedFonts().Face(SharedFonts().FindFamily("Noto Sans CJK SC"));
  // FreeType's face_index holds the position inside the font file in its low 16 bits, so 0, 1 and
  // 2 show three members of a collection rather than one face returned three times.
  EXPECT_EQ(jp->face_index, 0);
  EXPECT_EQ(kr->face_index, 1);
  EXPECT_EQ(sc->face_index, 2);
}

TEST(FontLibrary, FacesAreLoadedOnce) {
  VC_REQUIRE_FONT("Noto Sans");
  const FontId a = SharedFonts().FindFamily("Noto Sans");
  SharedFonts().ChainFor("fr");
  SharedFonts().ChainFor("de-AT");
  // Counted after two ChainFor calls, so faces those chains load are already included; the later
  // lookup by a lower-case name and the chain for es must add none.
  const size_t faces = SharedFonts().FaceCount();
  EXPECT_EQ(SharedFonts().FindFamily("noto sans"), a);
  SharedFonts().ChainFor("es");
  EXPECT_EQ(SharedFonts().FaceCount(), faces);
}

TEST(FontLibrary, MissingFontIsLoggedAndSkipped) {
  // Emptied first, so that a match in RecentText comes from the lookup below and not from an
  // earlier case.
  Log::ClearRecent();
  FontLibrary fonts;
  EXPECT_EQ(fonts.FindFamily("Voidcarver No Such Face"), kNoFont);
  EXPECT_NE(Log::RecentText().find("Voidcarver No Such Face"), std::string::npos);
  EXPECT_EQ(fonts.LoadFile("/nonexistent/font.ttf"), kNoFont);
  EXPECT_EQ(fonts.Face(kNoFont), nullptr);
  EXPECT_FALSE(fonts.HasGlyph(kNoFont, U'a'));
  // Unknown language tags still get a usable chain.
  if (fonts.FindFamily("Noto Sans") != kNoFont) {
    EXPECT_EQ(fonts.FamilyName(fonts.ChainFor("xx-Fake").Primary()), "Noto Sans");
  }
}

TEST(FontLibrary, ScriptsPickTheirChains) {
  struct Case {
    char32_t sample;
    Script script;
    const char* family;
  };
  const Case cases[] = {
      {U'a', Script::Latin, "Noto Sans"},          {U'\u03A9', Script::Greek, "Noto Sans"},
      {U'\u0416', Script::Cyrillic, "Noto Sans"},  {U'\u05E9', Script::Hebrew, "Noto Sans Hebrew"},
      {U'\u0628', Script::Arabic, "Noto Naskh Arabic"}, {U'\u0E14', Script::Thai, "Noto Sans Thai"},
      {U'\u3042', Script::Kana, "Noto Sans CJK JP"}, {U'\uD55C', Script::Hangul, "Noto Sans CJK KR"},
      {U'\u5B87', Script::Han, "Noto Sans CJK SC"},
  };
  for (const Case& c : cases) VC_REQUIRE_FONT(c.family);
  for (const Case& c : cases) {
    // The sample is cast so that a failure prints the code point as a number.
    EXPECT_EQ(ScriptOf(c.sample), c.script) << static_cast<uint32_t>(c.sample);
    const FontChain& chain = SharedFonts().ChainForScript(c.script);
    EXPECT_EQ(SharedFonts().FamilyName(chain.Primary()), c.family);
    EXPECT_TRUE(SharedFonts().HasGlyph(chain.Primary(), c.sample));
  }
}

TEST(FontLibrary, LanguageNamesMapToTags) {
  EXPECT_EQ(LanguageTagForName("Arabic"), "ar");
  EXPECT_EQ(LanguageTagForName("Chinese"), "zh-Hans");
  EXPECT_EQ(LanguageTagForName("Japanese"), "ja");
  // A name that matches no language falls back to en.
  EXPECT_EQ(LanguageTagForName("Tallana"), "en");
  EXPECT_TRUE(IsRightToLeftLanguage("ar"));
  EXPECT_TRUE(IsRightToLeftLanguage("he-IL"));
  EXPECT_FALSE(IsRightToLeftLanguage("th"));
  EXPECT_FALSE(IsRightToLeftLanguage("en"));
}

}  // namespace engine
