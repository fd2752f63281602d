/*
 * Loads a language's main and optional app table, merges them into one lookup and serves texts by
 * key, with English behind it and the key itself as the last resort. Awake loads the English
 * fallback, and Start then picks the first language from the stored choice, the system's list or
 * the default. Later choices arrive as events. Every change of language goes through
 * SetLocalisation, which replaces the texts only once the new main table has loaded, then saves
 * the choice and tells the listeners.
 */
#include "game/settings/LocalisationController.h"

#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"

namespace Quillon::Localisation {

namespace {

// The main table goes in first because MergeDictionary never overwrites; in the other order the
// app's texts would win.
TextTable Merged(const TextEntries& main, const TextEntries& app, std::string_view language) {
  TextTable table;
  table.reserve(main.size() + app.size());
  for (const auto& [k, v] : main) table.insert_or_assign(k, v);
  LocalisationController::MergeDictionary(table, app, language);
  return table;
}

}  // namespace

// German gives "Localisation/German" and, for the app table, "Localisation/German_APP".
std::string LocalisationController::ResourcePath(Language language, bool app) {
  std::string path = "Localisation/" + std::string(LanguageName(language));
  if (app) path += "_APP";
  return path;
}

bool LocalisationController::IsRightToLeftLanguage(Language selectedLanguage) {
  return selectedLanguage == Language::Arabic || selectedLanguage == Language::Hebrew;
}

std::optional<TextEntries> LocalisationController::LoadDictionary(std::string_view resourcePath) {
  auto text = engine::Resources::Shared().LoadText(resourcePath);
  if (!text) {
    engine::Log::Warn("Localisation: '{}' not loaded: {}", resourcePath, text.Error());
    return std::nullopt;
  }
  return ParseDictionary(text.Value(), resourcePath);
}

std::optional<TextEntries> LocalisationController::ParseDictionary(std::string_view tableText, std::string_view resourcePath) {
  using engine::codec::Json;
  // The parsed object forgets the file's order and its repeated keys; the callback sees both.
  std::vector<std::string> order;
  Json::parser_callback_t cb = [&order](int depth, Json::parse_event_t event, Json& parsed) {
    // Depth 1 is the outer object; keys of nested objects lie deeper and are not collected.
    if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string()) order.push_back(parsed.get<std::string>());
    return true;
  };
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  const Json doc = Json::parse(tableText, cb, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Localisation: '{}' is not one JSON object of texts", resourcePath);
    return std::nullopt;
  }
  TextEntries entries;
  entries.reserve(order.size());
  // The views point into `order`, which must not change while this set is in use.
  std::unordered_set<std::string_view> seen;
  for (const std::string& key : order) {
    // The entry keeps the place of the key's first appearance but has the last value. For
    // {"a":"1","b":"2","a":"3"} the order is a, b, a, and the entries are a = "3", b = "2".
    if (!seen.insert(key).second) {
      engine::Log::Error("Localisation: '{}' has the key \"{}\" twice; the last one is kept", resourcePath, key);
      continue;
    }
    // Indexing a const object requires the key to exist; it does, since every key in `order` came
    // from this document.
    const Json& value = doc[key];
    if (!value.is_string()) {
      engine::Log::Error("Localisation: '{}': \"{}\" is {}, not a text; skipped", resourcePath, key,
                         engine::codec::JsonTypeName(value));
      continue;
    }
    entries.emplace_back(key, value.get<std::string>());
  }
  return entries;
}

void LocalisationController::MergeDictionary(TextTable& localised, const TextEntries& app, std::string_view language) {
  for (const auto& [key, value] : app) {
    // `emplace` does nothing when the key is present, which is how the main table's text survives
    // a clash.
    if (!localised.emplace(key, value).second)
      engine::Log::Error("Localisation: {}: \"{}\" is in both tables; the main table's text is kept", language, key);
  }
}

void LocalisationController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  Initialised = false;
  // The fallback for keys a language lacks.
  const std::string name(LanguageName(Language::English));
  // Without an English main table the fallback stays empty and the app table is not read; an
  // absent app table just adds nothing.
  if (auto main = LoadDictionary(ResourcePath(Language::English, false)))
    english_ = Merged(*main, LoadDictionary(ResourcePath(Language::English, true)).value_or(TextEntries{}), name);
}

void LocalisationController::OnEnable() { onLanguageSelectedE.Add(this, &LocalisationController::SelectLanguage); }
void LocalisationController::OnDisable() { onLanguageSelectedE.RemoveOwner(this); }
void LocalisationController::SelectLanguage(Language language) { SetLocalisation(language); }

void LocalisationController::Start() { FirstFrame(); }

// A stored choice rules out the system's languages even when it can't be used: the default is
// tried next. `Initialised` turns true at the end whether or not any table loaded.
void LocalisationController::FirstFrame() {
  Initialised = false;
  engine::Preferences& prefs = engine::Preferences::Shared();
  bool loaded = false;
  if (prefs.HasKey(kPreference)) {
    const std::string stored = prefs.GetString(kPreference);
    const std::optional<Language> language = LanguageFromName(stored);
    if (!language) engine::Log::Error("Localisation: stored language \"{}\" is not one of ours; using English", stored);
    else if (!IsOffered(*language)) engine::Log::Warn("Localisation: {} has no texts; using English", stored);
    else loaded = SetLocalisation(*language);
  } else {
    // First run: the system's language when we have it.
    const auto codes = systemLanguages ? systemLanguages() : engine::PreferredLanguageCodes();
    for (const std::string& code : codes) {
      // The first code we have a language for decides. With "xx", "de-AT", "fr" the result is
      // German, and if its table fails to load, the default is tried and not French.
      if (const auto language = LanguageFromLocaleCode(code)) {
        loaded = SetLocalisation(*language);
        break;
      }
    }
  }
  // When the default loads here, SetLocalisation also stores it, so it replaces an unusable stored
  // name and the next start finds a valid one.
  if (!loaded && !SetLocalisation(DEFAULT_LANGUAGE))
    engine::Log::Error("Localisation: no English texts either; every text shows its key");
  Initialised = true;
}

// Returns false with the old texts and language still in place; only `languageChanged` has been
// cleared by then. Selecting the current language again reloads its tables and raises the event
// again.
bool LocalisationController::SetLocalisation(Language selectedLanguage) {
  languageChanged = false;
  const std::string name(LanguageName(selectedLanguage));
  if (!IsOffered(selectedLanguage)) {
    engine::Log::Warn("Localisation: {} has no texts; {} stays", name, LanguageName(currentLanguage));
    return false;
  }
  std::optional<TextEntries> main = LoadDictionary(ResourcePath(selectedLanguage, false));
  if (!main) {
    engine::Log::Error("Localisation: {} has no readable main table; {} stays", name, LanguageName(currentLanguage));
    return false;
  }
  // The app table is optional: without one the main table stands alone and `appTexts` ends up
  // empty.
  const std::optional<TextEntries> app = LoadDictionary(ResourcePath(selectedLanguage, true));
  localisedTexts = Merged(*main, app.value_or(TextEntries{}), name);
  appTexts.clear();
  // Holds the app table's own wording, including texts that lost to the main table in the merge.
  if (app)
    for (const auto& [k, v] : *app) appTexts.emplace(k, v);
  if (selectedLanguage == Language::English) english_ = *localisedTexts;
  currentLanguage = selectedLanguage;
  RightToLeftLanguage = IsRightToLeftLanguage(selectedLanguage);
  languageChanged = true;
  // Comes last because it saves `currentLanguage`, and listeners that fetch texts or the reading
  // direction must find the new ones.
  OnLanguageChanged();
  return true;
}

void LocalisationController::OnLanguageChanged() {
  engine::Preferences& prefs = engine::Preferences::Shared();
  prefs.SetString(kPreference, std::string(LanguageName(currentLanguage)));
  if (auto saved = prefs.Save(); !saved) engine::Log::Error("Localisation: language not saved: {}", saved.Error());
  onLanguageChangedE.Raise();
}

void LocalisationController::LogOnce(std::string_view key, std::string_view message) {
  // Remembered by key alone, so a key missing from two languages is reported for the first one
  // only. Screens that ask for the same text repeatedly don't flood the log.
  if (logged_.find(key) != logged_.end()) return;
  logged_.emplace(key);
  engine::Log::Warn("Localisation: {}", message);
}

// The view points into one of the tables, so it must not be kept across a language change, which
// replaces them. Text returns a copy instead.
std::optional<std::string_view> LocalisationController::GetText(std::string_view identifier) {
  if (localisedTexts) {
    if (auto it = localisedTexts->find(identifier); it != localisedTexts->end()) return it->second;
  }
  if (auto it = english_.find(identifier); it != english_.end()) {
    // Before the first language loads, English is what shows anyway.
    if (localisedTexts)
      LogOnce(identifier, std::string(LanguageName(currentLanguage)) + " lacks \"" + std::string(identifier) +
                              "\"; the English text shows");
    return it->second;
  }
  LogOnce(identifier, sceneObject().name() + std::string(identifier) + ": Invalid Key: " + std::string(identifier));
  return std::nullopt;
}

// Counts the English fallback as well, and unlike GetText logs nothing, so it suits keys that may
// be absent.
bool LocalisationController::HasKey(std::string_view identifier) const {
  return (localisedTexts && localisedTexts->find(identifier) != localisedTexts->end()) ||
         english_.find(identifier) != english_.end();
}

std::string LocalisationController::Text(std::string_view identifier) {
  const auto text = GetText(identifier);
  return std::string(text ? *text : identifier);
}

std::string LocalisationController::Format(std::string_view identifier, Placeholders values) {
  return ReplacePlaceholders(Text(identifier), values);
}

std::string LocalisationController::ReplacePlaceholders(std::string text, Placeholders values) {
  for (const auto& [name, value] : values) {
    const std::string token = "{" + std::string(name) + "}";
    // The search resumes after the inserted value, so a value containing its own token can't loop
    // forever. In "{n}/{n}" with n = "12", the first replacement is at 0 and the search goes on
    // from 2. Pairs are applied in turn, so a value that contains a later pair's token has it
    // replaced too.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
      text.replace(at, token.size(), value);
  }
  return text;
}

// Without a controller (tools, tests of one screen) texts are English, read once.
std::string Localised(std::string_view key) {
  if (LocalisationController* c = LocalisationController::instance()) return c->Text(key);
  // Built on the first call without a controller and then kept. If the table can't be loaded it
  // stays empty for the rest of the run, and every key is returned as its own text.
  static const TextTable english = [] {
    TextTable table;
    if (auto main = LocalisationController::LoadDictionary(LocalisationController::ResourcePath(Language::English, false)))
      table = Merged(*main, LocalisationController::LoadDictionary(LocalisationController::ResourcePath(Language::English, true))
                               .value_or(TextEntries{}),
                     "English");
    return table;
  }();
  const auto it = english.find(key);
  return std::string(it != english.end() ? std::string_view(it->second) : key);
}

bool HasLocalisedKey(std::string_view key) {
  if (const LocalisationController* c = LocalisationController::instance()) return c->HasKey(key);
  // Localised hands back the key when it finds no text, so a different result means there is one.
  return Localised(key) != key;
}

std::string LocalisedFormat(std::string_view key, Placeholders values) {
  return LocalisationController::ReplacePlaceholders(Localised(key), values);
}

}  // namespace Quillon::Localisation
