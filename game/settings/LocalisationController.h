#pragma once
// Every visible text is looked up by key in the table of the current language. A language's
// table is two flat JSON objects of strings, "Localisation/<Name>" and the supplementary
// "Localisation/<Name>_APP" (the platform services' texts), merged. The choice is kept under
// "USER_LOCALE"; Arabic and Hebrew lay out right to left.
//
// A language becomes current only once its main table has parsed: a broken or missing one
// leaves the current language (English at first) in place and stores nothing. A key the
// current table lacks shows the English text, then the key itself, logged once per key, so a
// screen never mixes in the previous language.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"
#include "game/settings/Language.h"

namespace Quillon::Localisation {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;
// Entries in the file's order.
using TextEntries = std::vector<std::pair<std::string, std::string>>;
using Placeholders = std::initializer_list<std::pair<std::string_view, std::string_view>>;

using LanguageChangedEventHandler = engine::Event<>;
using LanguageSelectedHandler = engine::Event<Language>;
// Raised by the language buttons; the controller listens while it is enabled.
inline LanguageSelectedHandler onLanguageSelectedE;

class LocalisationController : public Utilities::Singleton<LocalisationController> {
 public:
  // Before every text's first frame, so they show the stored language at once.
  static constexpr int executionOrder = -900;
  static constexpr Language DEFAULT_LANGUAGE = Language::English;
  static constexpr std::string_view kPreference = "USER_LOCALE";

  static inline LanguageChangedEventHandler onLanguageChangedE;
  // What the system prefers, most preferred first; tests replace it.
  static inline std::function<std::vector<std::string>()> systemLanguages;

  std::optional<TextTable> localisedTexts;  // absent until a main table has parsed
  TextTable appTexts;
  bool Initialised = false;
  Language currentLanguage = DEFAULT_LANGUAGE;
  bool RightToLeftLanguage = false;
  bool languageChanged = false;

  // Loads and activates a language; false (and nothing changed) when its main table is
  // missing or unreadable.
  bool SetLocalisation(Language selectedLanguage);
  // The text for a key: the current table's, else the English one's, else none.
  std::optional<std::string_view> GetText(std::string_view identifier);
  // GetText, or the key itself, so something always shows.
  std::string Text(std::string_view identifier);
  // Text with each "{name}" replaced by its value.
  std::string Format(std::string_view identifier, Placeholders values);
  bool HasKey(std::string_view identifier) const;
  static bool IsRightToLeftLanguage(Language selectedLanguage);

  // A table file's entries in order, or none when it is missing or not one JSON object.
  // Entries whose values are not strings are skipped, logged.
  static std::optional<TextEntries> LoadDictionary(std::string_view resourcePath);
  // The same for a table's text; `resourcePath` names it in logs.
  static std::optional<TextEntries> ParseDictionary(std::string_view tableText, std::string_view resourcePath);
  // Adds the supplementary entries to the main table; a key in both keeps the main text.
  static void MergeDictionary(TextTable& localised, const TextEntries& app, std::string_view language);

  static std::string ResourcePath(Language language, bool app);
  static std::string ReplacePlaceholders(std::string text, Placeholders values);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  virtual void OnLanguageChanged();

 private:
  void SelectLanguage(Language language);
  void FirstFrame();
  void LogOnce(std::string_view key, std::string_view message);

  TextTable english_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> logged_;
};

// The current language's text for a key, or the key when no controller exists (tools, tests).
std::string Localised(std::string_view key);
std::string LocalisedFormat(std::string_view key, Placeholders values);
// Whether a table (the current or the English one) has the key.
bool HasLocalisedKey(std::string_view key);

}  // namespace Quillon::Localisation
