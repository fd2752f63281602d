/*
 * Maps each language to its stored name, native name and tag through one table indexed by the
 * enum's value, and maps names and system locale codes back to languages. A second list holds the
 * languages a player can pick, in display order. Name lookup covers the whole table, while locale
 * lookup returns offered languages only, so a language found by name still needs an IsOffered
 * check.
 */
#include "game/settings/Language.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Quillon::Localisation {

namespace {

// The views point at string literals, so what the accessors return stays valid for the whole run.
struct Entry {
  std::string_view name;
  std::string_view native;
  std::string_view tag;
};

// In enum order.
constexpr std::array<Entry, kLanguageCount> kEntries = {{
    {"Arabic", "العربية", "ar"},
    {"Chinese", "简体中文", "zh-Hans"},
    {"Dutch", "Nederlands", "nl"},
    {"English", "English", "en"},
    {"French", "Français", "fr"},
    {"Filipino", "Filipino", "fil"},
    {"German", "Deutsch", "de"},
    {"Greek", "Ελληνικά", "el"},
    {"Hebrew", "עברית", "he"},
    {"Indonesian", "Bahasa Indonesia", "id"},
    {"Italian", "Italiano", "it"},
    {"Japanese", "日本語", "ja"},
    {"Korean", "한국어", "ko"},
    {"Malay", "Bahasa Melayu", "ms"},
    {"Polish", "Polski", "pl"},
    {"Portuguese", "Português", "pt"},
    {"Russian", "Русский", "ru"},
    {"Spanish", "Español", "es"},
    {"Swedish", "Svenska", "sv"},
    {"Tallana", "Tallana", "en"},
    {"Thai", "ไทย", "th"},
    {"Turkish", "Türkçe", "tr"},
    {"Vietnamese", "Tiếng Việt", "vi"},
}};

// English comes first, the rest follow by English name, which puts Filipino before French, unlike
// the enum. The size leaves out Tallana alone. A new language needs a line here too: with the
// count raised and no line added, the last element would be value 0, a second Arabic.
constexpr std::array<Language, kLanguageCount - 1> kOffered = {
    Language::English,  Language::Arabic,  Language::Chinese,    Language::Dutch,     Language::Filipino,
    Language::French,   Language::German,  Language::Greek,      Language::Hebrew,    Language::Indonesian,
    Language::Italian,  Language::Japanese, Language::Korean,    Language::Malay,     Language::Polish,
    Language::Portuguese, Language::Russian, Language::Spanish,  Language::Swedish,   Language::Thai,
    Language::Turkish,  Language::Vietnamese,
};

const Entry& EntryOf(Language language) {
  const auto i = static_cast<size_t>(language);
  // A value outside the enum, such as a bad cast, gets the English entry; a negative one turns
  // into a huge index and lands there too.
  return kEntries[i < kEntries.size() ? i : static_cast<size_t>(Language::English)];
}

}  // namespace

std::string_view LanguageName(Language language) { return EntryOf(language).name; }
std::string_view NativeName(Language language) { return EntryOf(language).native; }
std::string_view LanguageTag(Language language) { return EntryOf(language).tag; }

// The match is case-sensitive, so "english" finds nothing. The index doubles as the enum value,
// which holds only while the table stays in enum order.
std::optional<Language> LanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kEntries.size(); ++i)
    if (kEntries[i].name == name) return static_cast<Language>(i);
  return std::nullopt;
}

std::span<const Language> OfferedLanguages() { return kOffered; }

bool IsOffered(Language language) {
  return std::find(kOffered.begin(), kOffered.end(), language) != kOffered.end();
}

std::optional<Language> LanguageFromLocaleCode(std::string_view code) {
  // Only the part before the first separator counts, in lower case: "pt_BR" and "PT-br" both
  // become "pt". Without a separator the whole code is used.
  std::string c(code.substr(0, code.find_first_of("-_")));
  // The cast to unsigned char matters, because std::tolower is undefined for negative values other
  // than EOF.
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Codes some systems still report for Hebrew, Indonesian and Filipino.
  if (c == "iw") return Language::Hebrew;
  if (c == "in") return Language::Indonesian;
  if (c == "tl") return Language::Filipino;
  // Any script or region of Chinese gets the one Chinese table, so "zh-TW" does too.
  if (c == "zh") return Language::Chinese;
  // Searching the offered list makes "en" mean English; Tallana carries the same tag but is not in
  // it. An empty code matches no tag.
  for (Language l : kOffered) {
    std::string_view tag = LanguageTag(l);
    if (tag.substr(0, tag.find('-')) == c) return l;
  }
  return std::nullopt;
}

}  // namespace Quillon::Localisation
