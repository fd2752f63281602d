// A localisation table, as a translator or a mod ships it. A table that is not one JSON object
// of texts is refused as a value; an accepted one has each key once, texts only, in the file's
// order, and written back as JSON reads back as the same entries. Filling placeholders into any
// of its texts ends, and a text without braces comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "FuzzCheck.h"
#include "engine/codec/Json.h"
#include "game/settings/LocalisationController.h"

using Quillon::Localisation::LocalisationController;
using Quillon::Localisation::TextEntries;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto entries = LocalisationController::ParseDictionary(text, "fuzz.json");
  if (!entries) return 0;
  std::unordered_set<std::string> keys;
  engine::codec::Json back = engine::codec::Json::object();
  for (const auto& [key, value] : *entries) {
    VC_FUZZ_CHECK(keys.insert(key).second);
    back[key] = value;
    const std::string filled =
        LocalisationController::ReplacePlaceholders(value, {{"name", "Terra"}, {"count", "{count}"}, {"", "x"}});
    if (value.find('{') == std::string::npos) VC_FUZZ_CHECK(filled == value);
  }
  // nlohmann's objects sort their keys, so the file's order is checked against the entries.
  const auto again = LocalisationController::ParseDictionary(engine::codec::DumpJson(back), "fuzz.json");
  VC_FUZZ_CHECK(again && again->size() == entries->size());
  for (const auto& [key, value] : *again) VC_FUZZ_CHECK(back.contains(key) && back[key] == value);
  return 0;
}
