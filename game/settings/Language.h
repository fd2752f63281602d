#pragma once
// The languages of the interface. The names are stored under "USER_LOCALE" and name the
// tables ("Localisation/<Name>"), so values and names never change.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace Quillon::Localisation {

enum class Language {
  Arabic = 0,
  Chinese = 1,
  Dutch = 2,
  English = 3,
  French = 4,
  Filipino = 5,
  German = 6,
  Greek = 7,
  Hebrew = 8,
  Indonesian = 9,
  Italian = 10,
  Japanese = 11,
  Korean = 12,
  Malay = 13,
  Polish = 14,
  Portuguese = 15,
  Russian = 16,
  Spanish = 17,
  Swedish = 18,
  Tallana = 19,
  Thai = 20,
  Turkish = 21,
  Vietnamese = 22,
};

inline constexpr int kLanguageCount = 23;

std::string_view LanguageName(Language language);
// The language whose name is exactly `name`, or none.
std::optional<Language> LanguageFromName(std::string_view name);
// The language's own name in its own script ("Deutsch", "日本語"), the same in every table.
std::string_view NativeName(Language language);
// The BCP 47 tag the text layer picks fonts by ("ja", "zh-Hans").
std::string_view LanguageTag(Language language);
// Languages that ship tables and are offered in the list, in the list's order. Tallana has
// no table: it is kept only so stored values stay valid.
std::span<const Language> OfferedLanguages();
bool IsOffered(Language language);
// The language of an ISO 639 code as the system reports it ("pt", "fil", "iw"), or none.
std::optional<Language> LanguageFromLocaleCode(std::string_view code);

}  // namespace Quillon::Localisation
