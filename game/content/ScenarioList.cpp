/*
 * Builds and keeps the scenarios the game can open, each as its data, a button title and a
 * template. The shipped list is read on the first query and does not change after that, so
 * pointers into it hold. Player files go into a separate deque, which the search by name does not
 * cover.
 */
#include "game/content/ScenarioList.h"

#include <deque>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/platform/Paths.h"

namespace {

// A deque, so entries never move once their templates are pointed at.
std::deque<ScenarioEntry>& Entries() {
  static std::deque<ScenarioEntry> entries;
  return entries;
}

std::vector<ScenarioEntry>& Shipped() {
  static std::vector<ScenarioEntry> shipped;
  return shipped;
}

ScenarioEntry MakeEntry(ScenarioData data) {
  ScenarioEntry e;
  e.title = data.title.empty() ? data.name : data.title;
  // Works from a copy, because the data itself is moved into the entry on the next line.
  e.tmpl = MakeScenarioTemplate(data);
  e.data = std::move(data);
  return e;
}

void LoadShipped() {
  const std::filesystem::path folder = engine::Paths::AssetsDirectory() / "scenarios";
  const std::filesystem::path listPath = folder / "scenarios.json";
  std::vector<std::string> files;
  if (auto text = engine::codec::ReadFileText(listPath, engine::codec::kMaxDataFileBytes)) {
    auto parsed = engine::codec::ParseJson(text.Value());
    if (parsed && parsed.Value().is_object() && parsed.Value().contains("scenarios") &&
        parsed.Value()["scenarios"].is_array())
      for (const auto& f : parsed.Value()["scenarios"])
        if (f.is_string()) files.push_back(f.get<std::string>());
  }
  if (files.empty()) engine::Log::Error("Scenario list {} is missing or empty; only the test system is offered", listPath.string());
  // A file that fails to load drops only itself; the rest keep the order of the list.
  for (const std::string& f : files) {
    auto loaded = LoadScenarioFile((folder / f).string());
    if (!loaded) {
      engine::Log::Error("{}", loaded.Error());
      continue;
    }
    Shipped().push_back(MakeEntry(std::move(loaded.Value())));
  }
  if (Shipped().empty()) Shipped().push_back(MakeEntry(DefaultTestScenario()));
}

}  // namespace

const std::vector<ScenarioEntry>& ShippedScenarios() {
  // The comma expression makes loading part of a static's initialiser, so it runs on the first
  // call only. LoadShipped uses Shipped() for this reason: calling back here would re-enter the
  // initialiser.
  static const bool loaded = (LoadShipped(), true);
  (void)loaded;
  return Shipped();
}

const ScenarioEntry* FindShippedScenario(const std::string& name) {
  for (const ScenarioEntry& e : ShippedScenarios())
    if (e.data.name == name) return &e;
  return nullptr;
}

const ScenarioEntry* AddScenarioFile(const std::string& path) {
  auto loaded = LoadScenarioFile(path);
  if (!loaded) {
    engine::Log::Error("{}", loaded.Error());
    return nullptr;
  }
  Entries().push_back(MakeEntry(std::move(loaded.Value())));
  return &Entries().back();
}
