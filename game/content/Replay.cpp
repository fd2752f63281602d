/*
 * Reads the set-up part of a replay script and writes recorded sessions back in the same format.
 * Loading goes from file text to JSON to ParseReplaySettings, which checks each member, and then
 * LoadReplaySettings turns the scenario into a path that exists. Saving goes through ReplayToText,
 * which merges input events and commands in frame order and cuts the session at a frame boundary
 * if it would outgrow the byte limit. ReplayPathStaysInside serves both directions, so a scenario
 * path written by ReplayScenarioPath also passes the check on reading.
 */
#include "game/content/Replay.h"

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/codec/FileRead.h"
#include "engine/core/Core.h"
#include "engine/platform/Paths.h"

namespace {
using engine::codec::Fail;
using engine::codec::Json;
namespace fs = std::filesystem;

constexpr int kReplayMinSize = 160, kReplayMaxSize = 8192;

// Fails for non-integers, even 2.0, and leaves out untouched on failure. The unsigned test comes
// before the conversion because a huge value would wrap: 18446744073709551615 would turn into -1.
// It casts hi to unsigned, so hi must not be negative.
bool ReplayWholeNumber(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
  const std::int64_t n = v.get<std::int64_t>();
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// A relative path that stays inside whatever folder it is taken from.
bool ReplayPathStaysInside(const std::string& path) {
  // Normalising first lets harmless detours through: "a/../b.json" becomes "b.json", while
  // "a/../../b.json" becomes "../b.json" and is refused. The root-name test also catches a Windows
  // path such as "C:x", which has a drive yet isn't absolute.
  const fs::path p = fs::path(path).lexically_normal();
  if (path.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const fs::path& part : p)
    if (part == "..") return false;
  return true;
}

bool ReplayIsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

// Problems are collected rather than returned at the first one, so the message lists them all,
// joined by semicolons. A single problem is enough to refuse the settings.
engine::codec::Result<ReplaySettings> ParseReplaySettings(const Json& root) {
  if (!root.is_object()) return Fail("a script is a JSON object");
  ReplaySettings s;
  std::vector<std::string> problems;
  for (const auto& [key, v] : root.items()) {
    std::int64_t n = 0;
    if (key == "events") {
      continue;
    } else if (key == "seed") {
      // Doesn't use ReplayWholeNumber, whose signed result can't hold the upper half of the 64-bit
      // seed range.
      if (v.is_number_unsigned())
        s.seed = v.get<std::uint64_t>();
      else if (v.is_number_integer() && v.get<std::int64_t>() >= 0)
        s.seed = static_cast<std::uint64_t>(v.get<std::int64_t>());
      else
        problems.push_back("\"seed\" must be a whole number from 0");
    } else if (key == "dt") {
      // The same rule as --dt: a step the engine would clamp, or one that never advances, is refused.
      const float maxStep = engine::EngineConfig{}.maximumDeltaTime;
      // -1 stands for "refused". The range is tested as a double, so only a value known to fit is
      // narrowed; isnormal then rejects steps too small for a float, such as 1e-60, which narrows
      // to 0.
      const double d = v.is_number() ? v.get<double>() : -1.0;
      const float f = d > 0.0 && d <= maxStep ? static_cast<float>(d) : -1.0f;
      if (!std::isnormal(f) || f <= 0.0f || f > maxStep)
        problems.push_back(fmt::format("\"dt\" must be seconds above 0 and at most {:.3f}", maxStep));
      else
        s.dt = f;
    } else if (key == "frames") {
      if (ReplayWholeNumber(v, 0, std::numeric_limits<int>::max(), n))
        s.frames = static_cast<int>(n);
      else
        problems.push_back("\"frames\" must be a whole number from 0 to 2147483647");
    } else if (key == "start") {
      if (v.is_string() && (v.get<std::string>() == "menu" || v.get<std::string>() == "game"))
        s.start = v.get<std::string>();
      else
        problems.push_back("\"start\" must be \"menu\" or \"game\"");
    } else if (key == "scenario") {
      if (v.is_string() && ReplayPathStaysInside(v.get<std::string>()))
        s.scenario = v.get<std::string>();
      else
        problems.push_back("\"scenario\" must be a relative path inside the script's folder or the assets");
    } else if (key == "width" || key == "height") {
      if (ReplayWholeNumber(v, kReplayMinSize, kReplayMaxSize, n))
        (key == "width" ? s.width : s.height) = static_cast<int>(n);
      else
        problems.push_back(fmt::format("\"{}\" must be a whole number of points from {} to {}", key, kReplayMinSize,
                                       kReplayMaxSize));
    } else {
      problems.push_back(fmt::format("unknown member \"{}\"", key));
    }
  }
  // Also fires when one of the two was given but refused: a width of 100 with a height of 720
  // reports both the bad width and the missing pair.
  if (s.width.has_value() != s.height.has_value()) problems.push_back("give both \"width\" and \"height\"");
  if (!problems.empty()) return Fail(fmt::format("{}", fmt::join(problems, "; ")));
  return s;
}

engine::codec::Result<ReplaySettings> LoadReplaySettings(const std::string& scriptPath) {
  auto text = engine::codec::ReadFileText(scriptPath, engine::codec::kMaxDataFileBytes);
  if (!text) return Fail(text.Error());
  auto parsed = engine::codec::ParseJson(text.Value());
  if (!parsed) return Fail(scriptPath + ": " + parsed.Error());
  auto settings = ParseReplaySettings(parsed.Value());
  if (!settings) return Fail(scriptPath + ": " + settings.Error());
  ReplaySettings s = settings.Value();
  if (s.scenario) {
    // The script's own folder is tried first, so a file there wins over one with the same relative
    // path in the assets.
    const fs::path own = fs::path(scriptPath).parent_path() / *s.scenario;
    const fs::path assets = engine::Paths::AssetsDirectory();
    if (ReplayIsRegularFile(own))
      s.scenario = own.string();
    else if (!assets.empty() && ReplayIsRegularFile(assets / *s.scenario))
      s.scenario = (assets / *s.scenario).string();
    else
      return Fail(fmt::format("{}: \"scenario\": no file '{}' beside the script or in the assets", scriptPath,
                              *s.scenario));
  }
  return s;
}

std::string ReplayScenarioPath(const std::string& scenario, const std::string& replayPath) {
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(scenario, ec);
  if (ec || scenario.empty()) return {};
  const auto inside = [&](const fs::path& folder) -> std::string {
    if (folder.empty()) return {};
    std::error_code e;
    const fs::path base = fs::weakly_canonical(folder, e);
    if (e) return {};
    // A file outside the folder comes out with a leading "..", which the check below turns into an
    // empty string. The generic form uses forward slashes on each platform.
    const fs::path rel = file.lexically_relative(base);
    return !rel.empty() && ReplayPathStaysInside(rel.generic_string()) ? rel.generic_string() : std::string();
  };
  if (std::string r = inside(engine::Paths::AssetsDirectory()); !r.empty()) return r;
  fs::path folder = fs::path(replayPath).parent_path();
  // A bare file name has no parent path, and inside() treats an empty folder as no folder, so the
  // current one is named explicitly.
  if (folder.empty()) folder = ".";
  return inside(folder);
}

Json ReplayToJson(const ReplayRecording& r) {
  Json out = Json::object();
  const ReplaySettings& s = r.settings;
  if (s.seed) out["seed"] = *s.seed;
  if (s.dt) out["dt"] = static_cast<double>(*s.dt);
  if (s.frames) out["frames"] = *s.frames;
  if (s.start) out["start"] = *s.start;
  if (s.scenario && !s.scenario->empty()) out["scenario"] = *s.scenario;
  // Written as a pair or not at all, because ParseReplaySettings refuses one without the other.
  if (s.width && s.height) {
    out["width"] = *s.width;
    out["height"] = *s.height;
  }
  Json events = r.inputEvents.is_array() ? r.inputEvents : Json::array();
  for (const ScriptCommand& c : r.commands) events.push_back(ScriptCommandToJson(c));
  out["events"] = std::move(events);
  return out;
}

std::string ReplayToText(const ReplayRecording& recording, std::size_t maxBytes) {
  // Holds just the settings, so head() can call ReplayToJson without converting the events again.
  ReplayRecording r;
  r.settings = recording.settings;
  Json events = recording.inputEvents.is_array() ? recording.inputEvents : Json::array();
  for (const ScriptCommand& c : recording.commands) events.push_back(ScriptCommandToJson(c));
  // Input keeps its order within a frame; commands and input are read apart, so interleaving them is free.
  std::vector<Json> list(events.begin(), events.end());
  // An event without a "frame" member counts as frame 0 and sorts to the front.
  const auto frameOf = [](const Json& e) { return e.value("frame", std::int64_t{0}); };
  std::stable_sort(list.begin(), list.end(), [&](const Json& a, const Json& b) { return frameOf(a) < frameOf(b); });
  std::vector<std::string> lines;
  lines.reserve(list.size());
  for (const Json& e : list) lines.push_back(engine::codec::DumpJson(e));

  const auto head = [&r] {
    Json settings = ReplayToJson(r);
    settings.erase("events");
    std::string text = engine::codec::DumpJson(settings);
    // Relies on DumpJson ending in exactly that brace. The comma is left out when there are no
    // settings, since "{" must then be followed directly by the events.
    text.pop_back();  // the closing brace; the events follow
    return text + (settings.empty() ? "" : ",") + "\n\"events\": [\n";
  };
  // The closing "\n]}\n", and room for a "frames" member the cut may add.
  constexpr std::size_t kTail = 4 + 24;
  std::size_t size = head().size() + kTail, keep = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The 2 is for the comma and line break; the last line has neither, so the estimate errs on
    // the large side.
    size += lines[i].size() + 2;
    if (size > maxBytes) {
      keep = i;
      break;
    }
  }
  if (keep < lines.size()) {
    // A frame is kept whole or not at all, and the run ends before the first frame left out.
    const std::int64_t cut = frameOf(list[keep]);
    while (keep > 0 && frameOf(list[keep - 1]) == cut) --keep;
    lines.resize(keep);
    // The cut can shorten a recorded frame count but never lengthen it. The minimum also keeps the
    // value within an int.
    r.settings.frames = static_cast<int>(std::min<std::int64_t>(cut, r.settings.frames.value_or(INT32_MAX)));
    engine::Log::Warn("replay: the session is longer than a replay can hold; it keeps the first {} frames",
                      *r.settings.frames);
  }
  // Built again because the cut may have changed "frames".
  std::string text = head();
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? ",\n" : "");
  text += "\n]}\n";
  return text;
}

bool WriteReplay(const std::string& path, const ReplayRecording& recording, std::size_t maxBytes) {
  // Binary mode keeps a line break at one byte on each platform, so the file matches the size that
  // ReplayToText counted.
  std::ofstream out(path, std::ios::binary);
  if (out) out << ReplayToText(recording, maxBytes);
  if (!out) {
    engine::Log::Error("replay: cannot write {}", path);
    return false;
  }
  return true;
}
