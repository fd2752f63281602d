// Checks of the shipped tables every change to them must pass: each language has exactly the
// English keys, no key twice, every placeholder kept, every character drawable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/codec/Json.h"
#include "engine/platform/Paths.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "game/content/ScenarioList.h"
#include "game/settings/Language.h"
#include "game/settings/LocalisationController.h"

namespace fs = std::filesystem;
using engine::codec::Json;
using namespace Quillon::Localisation;

namespace {

// Both members come from one parse. A JSON object holds one value per key, so a repeated key can
// only be seen in the list.
struct RawTable {
  std::vector<std::string> keys;  // in file order, repeats kept
  Json values;
};

// Failures are reported with EXPECT, as gtest's ASSERT macros need a function that returns void.
// The caller therefore gets a table even when the file is missing or broken.
RawTable Read(Language language, bool app) {
  const fs::path file = engine::Paths::AssetsDirectory() / "resources" /
                        (LocalisationController::ResourcePath(language, app) + ".json");
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  RawTable t;
  // The parser calls this for each event while reading. Keys of the outermost object arrive at
  // depth 1, so keys of nested objects are passed over; returning true keeps every value in the
  // result.
  Json::parser_callback_t cb = [&t](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1) t.keys.push_back(parsed.get<std::string>());
    return true;
  };
  // With exceptions off, malformed text gives a discarded value instead of a throw, and the
  // is_object check below reports it.
  t.values = Json::parse(text.str(), cb, false);
  EXPECT_TRUE(t.values.is_object()) << file;
  return t;
}

// A multiset ignores order but counts repeats: "{weapon}: {count}" matches "{count} {weapon}",
// while using {weapon} twice does not. Only lower-case letters between braces count as a
// placeholder.
std::multiset<std::string> Placeholders(const std::string& s) {
  static const std::regex token(R"(\{[a-z]+\})");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), token); it != std::sregex_iterator(); ++it) out.insert(it->str());
  return out;
}

class ShippedTable : public ::testing::TestWithParam<Language> {};

TEST_P(ShippedTable, HasTheEnglishKeysOnceEachWithTheirPlaceholders) {
  for (bool app : {false, true}) {
    const RawTable english = Read(Language::English, app);
    const RawTable table = Read(GetParam(), app);
    const std::string name = LocalisationController::ResourcePath(GetParam(), app);
    std::set<std::string> seen;
    // insert reports false in second when the key is already there, which is how a repeat is
    // caught.
    for (const std::string& k : table.keys) EXPECT_TRUE(seen.insert(k).second) << name << ": \"" << k << "\" twice";
    const std::set<std::string> expected(english.keys.begin(), english.keys.end());
    for (const std::string& k : expected) EXPECT_TRUE(seen.count(k)) << name << " lacks \"" << k << "\"";
    for (const std::string& k : seen) EXPECT_TRUE(expected.count(k)) << name << ": \"" << k << "\" is not an English key";
    for (const auto& [key, value] : table.values.items()) {
      // Fatal, because get<std::string> on a value of another type would throw.
      ASSERT_TRUE(value.is_string()) << name << ": " << key;
      const std::string text = value.get<std::string>();
      EXPECT_FALSE(text.empty()) << name << ": " << key;
      // The table is const, and operator[] on a const Json must not be given an absent key. Such a
      // key has already been reported above.
      if (english.values.contains(key)) {
        EXPECT_EQ(Placeholders(text), Placeholders(english.values[key].get<std::string>())) << name << ": " << key;
      }
    }
  }
}

// Through the fonts the labels use: the language's own chain.
TEST_P(ShippedTable, EveryCharacterHasAGlyph) {
  engine::FontLibrary& fonts = engine::ui::Text::Context().fonts;
  const engine::FontChain& chain = fonts.ChainFor(LanguageTag(GetParam()));
  if (!fonts.Available() || chain.count == 0) GTEST_SKIP() << "no fonts on this machine";
  std::vector<std::string> texts;
  for (bool app : {false, true}) {
    const RawTable table = Read(GetParam(), app);
    for (const auto& [key, value] : table.values.items()) texts.push_back(value.get<std::string>());
  }
  // The language's name for itself is shown too, though it does not come from these tables.
  texts.emplace_back(NativeName(GetParam()));
  for (const std::string& text : texts) {
    for (size_t pos = 0; pos < text.size();) {
      // Next moves pos past the character it decodes, which is why the loop has no increment of
      // its own.
      const char32_t cp = engine::Utf8::Next(text, pos);
      // Spaces and the zero-width word breaks of Thai draw nothing.
      if (cp == U' ' || cp == 0x200B) continue;
      bool found = false;
      // One font of the chain having the glyph is enough; the others need not.
      for (engine::FontId id : chain) found = found || fonts.HasGlyph(id, cp);
      EXPECT_TRUE(found) << LanguageName(GetParam()) << ": U+" << std::hex << static_cast<uint32_t>(cp) << " in \"" << text << "\"";
    }
  }
}

std::string NameOf(const ::testing::TestParamInfo<Language>& info) { return std::string(LanguageName(info.param)); }

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTable, ::testing::ValuesIn(OfferedLanguages().begin(), OfferedLanguages().end()),
                         NameOf);

// Thai is written without spaces between words, so the places where a line may break have to be
// carried in the text as U+200B.
TEST(ShippedTables, ThaiMarksWordBoundariesSoLinesBreakBetweenWords) {
  const RawTable thai = Read(Language::Thai, false);
  const std::string sentence = thai.values["creator.unavailable"].get<std::string>();
  EXPECT_NE(sentence.find("\u200b"), std::string::npos);
}

// The scenario list shows a shipped scenario's name from the tables: without one it stays in
// English on every translated screen. The other languages have the English keys (above).
TEST(ShippedTables, NameEveryShippedScenario) {
  const RawTable english = Read(Language::English, false);
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(ShippedScenarios().empty());
  for (const ScenarioEntry& e : ShippedScenarios())
    EXPECT_TRUE(english.values.contains("scenario." + e.data.name)) << e.data.name << " (" << e.title << ") has no name to translate";
}

TEST(ShippedTables, TallanaShipsNoTable) {
  const fs::path folder = engine::Paths::AssetsDirectory() / "resources" / "Localisation";
  EXPECT_FALSE(fs::exists(folder / "Tallana.json"));
  size_t files = 0;
  // The comparison adds 1 for each .json file directly in the folder. The exact total catches a
  // stray table as well as a lost one.
  for (const auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".json";
  EXPECT_EQ(files, 2 * OfferedLanguages().size()) << "a main and a supplementary table for each language offered";
}

}  // namespace
