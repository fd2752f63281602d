#pragma once
// A replay is an ordinary script (see ScriptCommands.h and engine/input/ScriptedInput.h) with
// members beside "events" that say how the run was set up, so that playing it with --script
// gives the recorded session's report bit for bit:
//
// {"seed": 12345, "dt": 0.016666668, "frames": 600, "start": "game",
//  "scenario": "scenarios/Default.json", "width": 1280, "height": 720, "events": [...]}
//
// Every member is optional and the command line's own options come first. "scenario" is a path
// relative to the script's folder or, failing that, to the game's assets; it may not leave
// them (no absolute paths, no ".."). Players share replays, so each member is checked and a bad
// one refuses the whole file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/codec/Result.h"
#include "game/content/ScriptCommands.h"

struct ReplaySettings {
  std::optional<std::uint64_t> seed;
  std::optional<float> dt;
  std::optional<int> frames;
  std::optional<std::string> start;     // "menu" or "game"
  std::optional<std::string> scenario;  // as written in the file
  std::optional<int> width, height;
};

// Reads the members beside "events" of a parsed script.
engine::codec::Result<ReplaySettings> ParseReplaySettings(const engine::codec::Json& root);
// Reads a script file's settings, with the scenario resolved to a file that exists.
engine::codec::Result<ReplaySettings> LoadReplaySettings(const std::string& scriptPath);

// Where a replay names `scenario` so that a replay saved at `replayPath` finds it again: relative
// to the assets, or to the replay's folder; empty when it lies outside both.
std::string ReplayScenarioPath(const std::string& scenario, const std::string& replayPath);

struct ReplayRecording {
  ReplaySettings settings;
  engine::codec::Json inputEvents = engine::codec::Json::array();  // InputRecorder::ToJson()
  std::vector<ScriptCommand> commands;
};
engine::codec::Json ReplayToJson(const ReplayRecording& recording);
// The replay as its file holds it: the settings, then one event a line in frame order. A
// session too long for `maxBytes` (the scripts' read limit) keeps its first frames whole and
// ends where they end, logged, so that every replay written can be played.
std::string ReplayToText(const ReplayRecording& recording, std::size_t maxBytes);
// False (logged) when the file cannot be written.
bool WriteReplay(const std::string& path, const ReplayRecording& recording,
                 std::size_t maxBytes = engine::codec::kMaxDataFileBytes);
