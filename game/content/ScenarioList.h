#pragma once
// The scenarios the game ships, in the order the scenario list shows them
// ("scenarios/scenarios.json" under the assets). Loaded once; the templates live for the
// program, so buttons and the game scene controller can point at them.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/content/Scenario.h"

struct ScenarioEntry {
  ScenarioData data;
  engine::Template tmpl;
  std::string title;  // the button's label
};

const std::vector<ScenarioEntry>& ShippedScenarios();
// The shipped scenario of that name, or null.
const ScenarioEntry* FindShippedScenario(const std::string& name);
// A scenario from a player's file, kept for the program's life like the shipped ones.
const ScenarioEntry* AddScenarioFile(const std::string& path);
