// The script loaders, as a shared replay or a hand-written script hands them over: the damage
// commands, the scripted input and a replay's settings. Errors are values with reasons;
// accepted commands are in range and, written as a replay writes them, read back as the same
// commands; accepted input runs to its end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/codec/Json.h"
#include "engine/input/ScriptedInput.h"
#include "game/content/Replay.h"
#include "game/content/ScriptCommands.h"
#include "game/voxel/ImpactLimits.h"

namespace {

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

bool SameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  return a.frame == b.frame && a.kind == b.kind && Bits(a.position.x) == Bits(b.position.x) &&
         Bits(a.position.y) == Bits(b.position.y) && a.chunkName == b.chunkName && a.chunkNumber == b.chunkNumber &&
         a.chunkBody == b.chunkBody && Bits(a.minRange) == Bits(b.minRange) &&
         (a.kind == ScriptCommand::Kind::Shatter || a.kind == ScriptCommand::Kind::Spawn || Bits(a.radius) == Bits(b.radius)) &&
         ((a.kind != ScriptCommand::Kind::Impact && a.kind != ScriptCommand::Kind::Hit) || Bits(a.intensity) == Bits(b.intensity)) &&
         (a.kind != ScriptCommand::Kind::Spawn ||
          (a.asteroid == b.asteroid && Bits(a.velocity.x) == Bits(b.velocity.x) && Bits(a.velocity.y) == Bits(b.velocity.y)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  auto commands = ParseScriptCommands(text);
  if (!commands) {
    VC_FUZZ_CHECK(!commands.Error().empty());
  } else {
    engine::codec::Json events = engine::codec::Json::array();
    int lastFrame = 0;
    for (const ScriptCommand& c : commands.Value()) {
      VC_FUZZ_CHECK(c.frame >= lastFrame);  // sorted
      lastFrame = c.frame;
      VC_FUZZ_CHECK(IsFiniteImpact(glm::vec3(c.position, 0.0f), c.radius, c.intensity));
      VC_FUZZ_CHECK(std::fabs(c.position.x) <= kMaxImpactCoordinate && std::fabs(c.position.y) <= kMaxImpactCoordinate);
      VC_FUZZ_CHECK(c.radius >= 0.0f && c.radius <= kMaxImpactRange);
      VC_FUZZ_CHECK(c.minRange >= 0.0f && c.minRange <= c.radius);
      VC_FUZZ_CHECK(c.asteroid >= 0 && c.asteroid <= 2);
      events.push_back(ScriptCommandToJson(c));
    }
    auto back = ParseScriptCommands(engine::codec::DumpJson({{"events", events}}));
    VC_FUZZ_CHECK(back && back.Value().size() == commands.Value().size());
    for (size_t i = 0; i < back.Value().size(); ++i) VC_FUZZ_CHECK(SameCommand(back.Value()[i], commands.Value()[i]));
  }

  engine::ScriptedInput input;
  std::string error;
  if (!input.Parse(text, error)) {
    VC_FUZZ_CHECK(!error.empty());
  } else {
    // Polls far apart in time: timed events come due, and nothing due is out of range.
    std::vector<engine::InputEvent> out;
    for (int poll = 0; poll < 4; ++poll) {
      input.Poll(poll * 1.0e7, out);
      for (const engine::InputEvent& e : out) {
        VC_FUZZ_CHECK(std::isfinite(e.position.x) && std::isfinite(e.position.y) && std::isfinite(e.wheel));
        VC_FUZZ_CHECK(e.button >= 0 && e.button < engine::InputState::kButtons);
        VC_FUZZ_CHECK(e.value >= -1.0f && e.value <= 1.0f);
      }
      out.clear();
    }
  }

  auto parsed = engine::codec::ParseJson(text);
  if (parsed) {
    auto settings = ParseReplaySettings(parsed.Value());
    if (!settings) {
      VC_FUZZ_CHECK(!settings.Error().empty());
    } else {
      const ReplaySettings& s = settings.Value();
      if (s.dt) VC_FUZZ_CHECK(std::isnormal(*s.dt) && *s.dt > 0.0f && *s.dt <= 0.3334f);
      if (s.frames) VC_FUZZ_CHECK(*s.frames >= 0);
      if (s.width) VC_FUZZ_CHECK(*s.width >= 160 && *s.width <= 8192 && s.height);
      if (s.scenario) VC_FUZZ_CHECK(!s.scenario->empty() && s.scenario->front() != '/');
      // What a replay writes of these settings reads back as the same settings.
      ReplayRecording rec;
      rec.settings = s;
      auto again = ParseReplaySettings(ReplayToJson(rec));
      VC_FUZZ_CHECK(again && again.Value().seed == s.seed && again.Value().dt == s.dt &&
                    again.Value().frames == s.frames && again.Value().scenario == s.scenario &&
                    again.Value().start == s.start && again.Value().width == s.width);
    }
  }
  return 0;
}
