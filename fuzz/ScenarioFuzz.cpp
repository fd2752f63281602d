// The scenario loader, as players and modders write scenario files. An error is a value with a
// reason; whatever it accepts is a scenario the physics can take: every number finite and in
// the loader's ranges, no more bodies and rocks than it allows, and every file it names found
// inside the scenario's folder or the generated content.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "game/content/Planets.h"
#include "game/content/Scenario.h"

namespace {

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool InField(glm::vec2 v) { return Finite(v) && std::fabs(v.x) <= 4000.0f && std::fabs(v.y) <= 4000.0f; }

bool Inside(const std::string& path, const std::filesystem::path& folder) {
  const std::filesystem::path rel = std::filesystem::path(path).lexically_normal().lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

// A resolved path: empty (not found, warned) or a file under the scenario's folder or the
// generated planets.
bool Allowed(const std::string& path, const std::filesystem::path& base) {
  static const std::filesystem::path generated = std::filesystem::path(Planets::GeneratedPlanetFolder()).lexically_normal();
  return path.empty() || Inside(path, base) || Inside(path, generated);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::filesystem::path base = std::filesystem::temp_directory_path() / "vc-fuzz-scenario";
  auto r = ParseScenario(text, base.string());
  if (!r) {
    VC_FUZZ_CHECK(!r.Error().empty());
    return 0;
  }
  const ScenarioData& d = r.Value();
  VC_FUZZ_CHECK(d.cameraSize >= 8.0f && d.cameraSize <= 2000.0f);
  VC_FUZZ_CHECK(InField(d.cameraPosition));
  VC_FUZZ_CHECK(d.settings.borderSize >= 0.2f && d.settings.borderSize <= 16.0f);
  VC_FUZZ_CHECK(InField(d.settings.offset));
  for (const glm::vec4& c : d.settings.spaceColours)
    VC_FUZZ_CHECK(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
  VC_FUZZ_CHECK(std::isfinite(d.background.r) && std::isfinite(d.background.a));
  VC_FUZZ_CHECK(d.bodies.size() <= 64);
  for (const ScenarioBody& b : d.bodies) {
    VC_FUZZ_CHECK(InField(b.position));
    VC_FUZZ_CHECK(std::isfinite(b.rotation));
    VC_FUZZ_CHECK(b.scale >= 0.05f && b.scale <= 8.0f);
    VC_FUZZ_CHECK(Finite(b.velocity) && glm::length(b.velocity) <= 100.0f * 1.0001f);
    VC_FUZZ_CHECK(std::isfinite(b.angularVelocity) && std::fabs(b.angularVelocity) <= 720.0f);
    for (const std::string* p : {&b.map, &b.colour, &b.cracks, &b.shatter}) VC_FUZZ_CHECK(Allowed(*p, base));
  }
  VC_FUZZ_CHECK(d.asteroids.size() <= 200);
  for (const ScenarioAsteroid& a : d.asteroids) {
    VC_FUZZ_CHECK(a.size >= 0 && a.size <= 2);
    VC_FUZZ_CHECK(InField(a.position) && std::isfinite(a.rotation));
    VC_FUZZ_CHECK(Finite(a.velocity) && glm::length(a.velocity) <= 100.0f * 1.0001f);
    VC_FUZZ_CHECK(std::isfinite(a.angularVelocity) && std::fabs(a.angularVelocity) <= 720.0f);
  }
  VC_FUZZ_CHECK(d.scenery.size() <= 4);
  for (const ScenarioScenery& s : d.scenery) VC_FUZZ_CHECK(Allowed(s.mask, base));
  VC_FUZZ_CHECK(d.blackHoles.size() <= 4);
  for (const ScenarioBlackHole& h : d.blackHoles) VC_FUZZ_CHECK(InField(h.position) && std::isfinite(h.size) && h.size >= 0.0f);
  for (const ScenarioShip& s : d.ships) VC_FUZZ_CHECK(InField(s.position) && std::isfinite(s.rotation));
  for (const ScenarioGate& g : d.gates) VC_FUZZ_CHECK(InField(g.position) && std::isfinite(g.rotation));
  for (glm::vec2 p : d.battleship.start) VC_FUZZ_CHECK(InField(p));
  VC_FUZZ_CHECK(Finite(d.battleship.timer) && d.battleship.timer.x >= 0.0f && d.battleship.timer.x <= d.battleship.timer.y);
  if (d.machineWorld) VC_FUZZ_CHECK(InField(d.machineWorld->position) && InField(d.machineWorld->generator));
  return 0;
}
