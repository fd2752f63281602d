/*
 * Runs the loaders for scenarios, scripts, replays, maps, weapons and sounds on bad, borderline
 * and round-tripped input. Some loaders return an error or fill an error string, while others fall
 * back to defaults and are judged by the recent log text, so the log is cleared before a case that
 * reads it. The replay and command tests feed what the writers produce back through the matching
 * parsers. The sound list is set through a static call, so the test that points it at bad paths
 * also sets it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/codec/Png.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Paths.h"
#include "game/content/Replay.h"
#include "game/content/Scenario.h"
#include "game/content/ScriptCommands.h"
#include "game/audio/AudioSoundBank.h"
#include "game/voxel/VoxelImage.h"
#include "game/weapons/WeaponData.h"
#include "tests/engine/codec/SpecialPaths.h"

namespace {

// Each loader on a path: the error it reported, or what it logged when it answers with
// defaults instead.
struct Loader {
  const char* name;
  // The lambdas return a string, and ASSERT macros work only in functions returning void, so their
  // own checks use EXPECT and the text is returned even after a failed check.
  std::function<std::string(const std::string& path)> load;
};

const Loader kLoaders[] = {
    {"scenario", [](const std::string& p) { return LoadScenarioFile(p).Error(); }},
    {"script commands", [](const std::string& p) { return LoadScriptCommandsFile(p).Error(); }},
    {"scripted input",
     [](const std::string& p) {
       engine::ScriptedInput input;
       std::string error;
       EXPECT_FALSE(input.LoadFile(p, error));
       return error;
     }},
    {"map image",
     [](const std::string& p) {
       VoxelImage image;
       std::string error;
       EXPECT_FALSE(LoadVoxelImage(p, image, error));
       // A failed load must leave the image empty, so a caller cannot go on with part of a map.
       EXPECT_TRUE(image.empty());
       return error;
     }},
    {"weapon data",
     [](const std::string& p) {
       (void)Quillon::Weapons::LoadWeaponData(p);
       // The loader's result is dropped, so the log is the only sign of failure. It holds just
       // this load's messages because the test clears it before each call.
       return engine::Log::RecentText();
     }},
    {"audio clip",
     [](const std::string& p) {
       EXPECT_EQ(engine::AudioClip::LoadFile(p), nullptr);
       return engine::Log::RecentText();
     }},
    {"sound list",
     [](const std::string& p) {
       // The path set here stays in force after the lambda returns, until the test restores the
       // list at its end.
       Quillon::Audio::AudioSoundBank::SetListFile(p);
       // The lookup comes before the log is read, so a message logged during it is included in the
       // returned text.
       EXPECT_FALSE(Quillon::Audio::AudioSoundBank::Has("weapon_fire"));
       return engine::Log::RecentText();
     }},
};

// A folder, a FIFO or a device where a data file belongs is reported at once, naming the path
// and what is wrong, by every loader: no exception, no endless read, no wait on the FIFO.
TEST(LoaderPaths, EveryLoaderReportsAnythingButARegularFile) {
  TempFolder folder;
  const std::vector<SpecialPath> paths = SpecialPaths(folder);
  for (const Loader& loader : kLoaders)
    for (const SpecialPath& p : paths) {
      SCOPED_TRACE(std::string(loader.name) + " on a " + p.what);
      // The same paths go through each loader, so without this an earlier loader's message about a
      // path could satisfy the checks below.
      engine::Log::ClearRecent();
      std::string error;
      ASSERT_NO_THROW(error = loader.load(p.path));
      EXPECT_NE(error.find(p.error), std::string::npos) << error;
      EXPECT_NE(error.find(p.path), std::string::npos) << error;
    }
  // Puts the project's own sound list back, because the "sound list" case leaves a bad path set
  // for later tests in this process.
  Quillon::Audio::AudioSoundBank::SetListFile(std::filesystem::path(VC_SOURCE_DIR) / "assets" / "audio" / "sounds.json");
}

// Writes a w by h image of four bytes a pixel, each byte 0x80. The size_t factor comes first so
// that the product is not computed in 32 bits. The temporary stream closes at the end of its
// statement, so the file is complete when the helper returns. A failed ASSERT leaves this helper
// alone, and the calling test continues.
void WritePng(const std::string& path, std::uint32_t w, std::uint32_t h) {
  auto png = engine::codec::PngEncode({w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0x80)});
  ASSERT_TRUE(png) << png.Error();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.Value().data()),
                                               static_cast<std::streamsize>(png.Value().size()));
}

// Maps beyond what the game can play are refused with their size, on either side.
TEST(LoaderLimits, MapsAreCappedAtTheLargestPlayableSide) {
  TempFolder folder;
  struct Case {
    std::uint32_t w, h;
    bool loads;
  };
  // The longer side decides, whichever it is: kMaxMapSide by 2 loads in both orientations, and one
  // pixel more on that side is refused.
  for (const Case c : {Case{kMaxMapSide, 2, true}, Case{2, kMaxMapSide, true}, Case{kMaxMapSide + 1, 2, false},
                       Case{2, kMaxMapSide + 1, false}}) {
    const std::string path = folder.File("map.png");
    WritePng(path, c.w, c.h);
    VoxelImage image;
    std::string error;
    const bool loaded = LoadVoxelImage(path, image, error);
    EXPECT_EQ(loaded, c.loads) << c.w << "x" << c.h << ": " << error;
    if (!c.loads) {
      // The size is expected width first, so an error that swapped the two sides would fail here.
      EXPECT_NE(error.find(std::to_string(c.w) + "x" + std::to_string(c.h)), std::string::npos) << error;
      EXPECT_NE(error.find("map.png"), std::string::npos) << error;
      EXPECT_TRUE(image.empty());
    }
  }
}

// One bad damage event at a time: each is skipped with a warning naming its index and what is
// wrong; the good event beside it still comes through.
TEST(ScriptCommandChecks, BadEventsAreReportedWithTheirIndexAndSkipped) {
  // Each warning is a fragment to find in the log, not the whole message. Several numbers would
  // turn into valid ones if they were narrowed before the range check: cut to 32 bits, 4294967296
  // becomes 0 and 4294967297 becomes 1. 1e39 is past the largest float, about 3.4e38.
  const struct {
    const char* event;
    const char* warning;
  } cases[] = {
      {R"({"frame": 4294967296, "impact": {"x": 1, "y": 2}})", "\"frame\", a whole number from 0"},
      {R"({"frame": -3, "impact": {"x": 1, "y": 2}})", "\"frame\""},
      {R"({"frame": 2.5, "shatter": {"x": 1, "y": 2}})", "\"frame\""},
      {R"({"frame": "1", "shatter": {"x": 1, "y": 2}})", "\"frame\""},
      {R"({"frame": 1, "impact": {"x": "left", "y": 2}})", "\"x\" must be a number"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "intensity": -1e39}})", "\"intensity\" must be a number from 0 to 1000"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "intensity": -1}})", "\"intensity\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "radius": 1e300}})", "\"radius\""},
      {R"({"frame": 1, "impact": {"x": 1e39, "y": 2}})", "\"x\""},
      {R"({"frame": 1, "shatter": {"x": 1, "y": 1e10}})", "\"y\""},
      {R"({"frame": 1, "impact": 3})", "\"impact\" must be an object"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "radius": 3, "strength": 9}})", "unknown member \"strength\" in \"impact\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2}, "delay": 3})", "unknown member \"delay\""},
      {R"({"frame": 1, "impakt": {"x": 1, "y": 2}})", "no \"type\", \"impact\", \"shatter\", \"hit\", \"spawn\" or \"stamp\": unknown member \"impakt\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": -1}})", "\"chunk\" must be a chunk's name or a whole number"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": 1.5}})", "\"chunk\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": 4294967297}})", "\"chunk\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": ""}})", "\"chunk\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": ["Terra1"]}})", "\"chunk\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": "Terra1", "body": "Terra"}})", "\"body\" goes with a chunk's number"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2, "chunk": 1, "body": 3}})", "\"body\" must be a body's name"},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "radius": 3, "minRange": 4}})", "\"minRange\" must not exceed \"radius\""},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "minRange": -1}})", "\"minRange\" must be a number"},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "radius": 1e39}})", "\"radius\""},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "texture": "lava"}})", "\"texture\" must be \"cracks\""},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "texture": 1}})", "\"texture\""},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2, "intensity": 1}})", "unknown member \"intensity\" in \"stamp\""},
      {R"({"frame": 1, "stamp": "cracks"})", "\"stamp\" must be an object"},
      {R"({"frame": 1, "stamp": {"x": 1, "y": 2}, "impact": {"x": 1, "y": 2}})", "one event carries one"},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2}, "shatter": {"x": 1, "y": 2}})", "one event carries one"},
      {R"({"frame": 1, "type": "down", "impact": {"x": 1, "y": 2}})", "one event carries one"},
      {R"(17)", "must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    engine::Log::ClearRecent();
    // The good event has index 0 and the bad one index 1, so the log must mention "script event 1"
    // and must not mention "script event 0". The parse itself still succeeds, since a bad event
    // costs only itself.
    auto r = ParseScriptCommands(std::string(R"({"events": [{"frame": 0, "impact": {"x": 0, "y": 0}}, )") + c.event + "]}");
    ASSERT_TRUE(r) << r.Error();
    ASSERT_EQ(r.Value().size(), 1u) << "only the good event";
    const std::string log = engine::Log::RecentText();
    EXPECT_NE(log.find("script event 1: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    EXPECT_EQ(log.find("script event 0"), std::string::npos) << log;
  }
  // The edges of the ranges are accepted.
  auto edges = ParseScriptCommands(R"({"events": [
    {"frame": 2147483647, "impact": {"x": -1e6, "y": 1e6, "radius": 0, "intensity": 1000}},
    {"frame": 0, "type": "move", "x": 1, "y": 2}]})");
  ASSERT_TRUE(edges) << edges.Error();
  // Two events go in and one command comes out: the "move" event has a type, which makes it input,
  // and this parser passes over it without an error.
  ASSERT_EQ(edges.Value().size(), 1u);
  EXPECT_EQ(edges.Value()[0].frame, 2147483647);
  EXPECT_FLOAT_EQ(edges.Value()[0].intensity, 1000.0f);
}

// What a replay writes of a script's commands reads back as the same commands, to the bit.
TEST(ScriptCommandChecks, WrittenCommandsReadBackBitForBit) {
  // Fills in only the frame, kind and position; the other members keep their defaults until they
  // are set by index below.
  const auto make = [](int frame, ScriptCommand::Kind kind, glm::vec2 at) {
    ScriptCommand c;
    c.frame = frame, c.kind = kind, c.position = at;
    return c;
  };
  using K = ScriptCommand::Kind;
  // Values such as 0.1f and 1/3 have no short exact decimal form, so they return to the same bits
  // only if enough digits are written. The three Impact commands name their chunk in different
  // ways: not at all, by name, and by number with a body. Two of them share frame 3, so their
  // order within a frame is checked as well.
  std::vector<ScriptCommand> commands = {make(3, K::Impact, {0.1f, -1.0e-7f}), make(3, K::Impact, {2, 2}),
                                         make(5, K::Impact, {0, 0}),           make(7, K::Shatter, {165.0f, -125.3f}),
                                         make(8, K::Hit, {1.0f / 3.0f, 2.0f}), make(9, K::Spawn, {320.0f, 0.0f}),
                                         make(2147483647, K::Stamp, {-1.0e6f, 1.0e6f})};
  // These indexes follow the order of the list above; a command inserted there shifts them.
  commands[0].radius = 4.3f, commands[0].intensity = 999.9f;
  // The name holds a character outside ASCII, which the JSON has to carry through unchanged.
  commands[1].chunkName = "Terra\u00e91";
  commands[2].chunkNumber = 0, commands[2].chunkBody = "Jove";
  // A Hit is not held to the limit of 1000 that an Impact's intensity has, so 123456.7 must come
  // back without a warning.
  commands[4].radius = 0.7f, commands[4].intensity = 123456.7f;
  commands[5].asteroid = 2, commands[5].velocity = {-99.99f, 3.0e-5f};
  commands[6].radius = 8.1f, commands[6].minRange = 2.2f;
  engine::codec::Json events = engine::codec::Json::array();
  for (const ScriptCommand& c : commands) events.push_back(ScriptCommandToJson(c));
  engine::Log::ClearRecent();
  auto back = ParseScriptCommands(engine::codec::DumpJson({{"events", events}}));
  ASSERT_TRUE(back) << back.Error();
  // A skipped event would have left a warning, so a log without one shows that the parser accepts
  // what the writer produced.
  EXPECT_EQ(engine::Log::RecentText().find("script event"), std::string::npos) << engine::Log::RecentText();
  ASSERT_EQ(back.Value().size(), commands.size());
  // Compares the representation instead of the value, because == would treat 0.0 and -0.0 as
  // equal. memcpy reads the bytes without breaking the aliasing rules.
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    const ScriptCommand &a = commands[i], &b = back.Value()[i];
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(bits(a.position.x), bits(b.position.x));
    EXPECT_EQ(bits(a.position.y), bits(b.position.y));
    // Radius is not compared for Shatter and Spawn, nor intensity for kinds other than Impact and
    // Hit: the test does not require those members to survive the trip.
    if (a.kind != ScriptCommand::Kind::Shatter && a.kind != ScriptCommand::Kind::Spawn) {
      EXPECT_EQ(bits(a.radius), bits(b.radius));
    }
    if (a.kind == ScriptCommand::Kind::Impact || a.kind == ScriptCommand::Kind::Hit) {
      EXPECT_EQ(bits(a.intensity), bits(b.intensity));
    }
    if (a.kind == ScriptCommand::Kind::Spawn) {
      EXPECT_EQ(a.asteroid, b.asteroid);
      EXPECT_EQ(bits(a.velocity.x), bits(b.velocity.x));
      EXPECT_EQ(bits(a.velocity.y), bits(b.velocity.y));
    }
    // These are compared for each kind, so a command that never set them must come back with the
    // defaults.
    EXPECT_EQ(bits(a.minRange), bits(b.minRange));
    EXPECT_EQ(a.chunkName, b.chunkName);
    EXPECT_EQ(a.chunkNumber, b.chunkNumber);
    EXPECT_EQ(a.chunkBody, b.chunkBody);
  }
}

// The members beside "events": each checked, a bad one refuses the script with its reason.
TEST(ReplaySettingsChecks, BadMembersRefuseTheScriptWithAReason) {
  // The accepted numbers sit at the edges: 18446744073709551615 is the largest unsigned 64-bit
  // value and 2147483647 the largest 32-bit int. Among the refused paths, "scenarios/../../x.json"
  // goes down one folder and up two, so it ends above its starting folder although it does not
  // begin with "..".
  const struct {
    const char* json;
    const char* reason;  // empty: accepted
  } cases[] = {
      {R"({"events": []})", ""},
      {R"({"seed": 18446744073709551615, "dt": 0.3333333, "frames": 2147483647, "start": "menu",
           "width": 160, "height": 8192, "scenario": "scenarios/test.json", "events": []})", ""},
      {R"({"seed": -1})", "\"seed\""},
      {R"({"seed": 1.5})", "\"seed\""},
      {R"({"seed": "12345"})", "\"seed\""},
      {R"({"dt": 0})", "\"dt\" must be seconds above 0"},
      {R"({"dt": 1e-40})", "\"dt\""},
      {R"({"dt": 0.5})", "\"dt\""},
      {R"({"dt": "fast"})", "\"dt\""},
      {R"({"frames": -1})", "\"frames\""},
      {R"({"frames": 4294967296})", "\"frames\""},
      {R"({"frames": 10.5})", "\"frames\""},
      {R"({"start": "credits"})", "\"start\" must be \"menu\" or \"game\""},
      {R"({"width": 100, "height": 720})", "\"width\" must be a whole number of points from 160"},
      {R"({"width": 1280})", "give both \"width\" and \"height\""},
      {R"({"scenario": "/etc/passwd"})", "\"scenario\" must be a relative path"},
      {R"({"scenario": "../../secret.json"})", "\"scenario\""},
      {R"({"scenario": "scenarios/../../x.json"})", "\"scenario\""},
      {R"({"scenario": ""})", "\"scenario\""},
      {R"({"scenario": 3})", "\"scenario\""},
      {R"({"sead": 1})", "unknown member \"sead\""},
      {R"([1, 2])", "object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto parsed = engine::codec::ParseJson(c.json);
    // The text must be valid JSON first, so that a refusal below comes from the settings check and
    // not from the JSON parser.
    ASSERT_TRUE(parsed);
    auto r = ParseReplaySettings(parsed.Value());
    if (*c.reason == 0) {
      EXPECT_TRUE(r) << r.Error();
    } else {
      ASSERT_FALSE(r);
      EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
    }
  }
}

// A replay's scenario is looked for beside the replay, then in the assets; a recording names it
// so that it is found again from anywhere.
TEST(ReplaySettingsChecks, TheScenarioIsFoundBesideTheReplayOrInTheAssets) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "replay_scenarios";
  // The folder's name is fixed, and a failed ASSERT returns before the removal at the end, so
  // leftovers of an earlier run are cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir / "mine");
  std::ofstream(dir / "mine" / "own.json") << "{}";
  std::ofstream(dir / "replay.json") << R"({"scenario": "mine/own.json", "events": []})";
  std::ofstream(dir / "shipped.json") << R"({"scenario": "scenarios/test.json", "events": []})";
  std::ofstream(dir / "missing.json") << R"({"scenario": "mine/none.json", "events": []})";
  // A folder with a file's name: a lookup that only asked whether the path exists would accept it.
  fs::create_directories(dir / "mine" / "folder.json");
  std::ofstream(dir / "folder.json") << R"({"scenario": "mine/folder.json", "events": []})";

  auto own = LoadReplaySettings((dir / "replay.json").string());
  ASSERT_TRUE(own) << own.Error();
  // The loaded setting is no longer the text from the replay but a path that can be opened from
  // here. equivalent compares the files themselves, so the spelling of the path does not matter.
  EXPECT_TRUE(fs::equivalent(*own.Value().scenario, dir / "mine" / "own.json"));
  auto shipped = LoadReplaySettings((dir / "shipped.json").string());
  ASSERT_TRUE(shipped) << shipped.Error();
  EXPECT_TRUE(fs::equivalent(*shipped.Value().scenario, engine::Paths::AssetsDirectory() / "scenarios" / "test.json"));
  for (const char* bad : {"missing.json", "folder.json"}) {
    auto r = LoadReplaySettings((dir / bad).string());
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.Error().find("\"scenario\""), std::string::npos) << r.Error();
  }

  // The names a recording writes.
  EXPECT_EQ(ReplayScenarioPath((engine::Paths::AssetsDirectory() / "scenarios" / "test.json").string(),
                               (dir / "out.json").string()),
            "scenarios/test.json");
  // own.json lies below the folder of out.json, so its name is the part of the path after that
  // folder.
  EXPECT_EQ(ReplayScenarioPath((dir / "mine" / "own.json").string(), (dir / "out.json").string()), "mine/own.json");
  // From mine/sub the file could be reached only by going up with "..", which replay settings
  // refuse, so the result is empty.
  EXPECT_EQ(ReplayScenarioPath((dir / "mine" / "own.json").string(), (dir / "mine" / "sub" / "out.json").string()), "")
      << "above the replay's folder: not named";
  fs::remove_all(dir);
}

// A scenario names files inside its own folder (or the generated content); a path that leaves
// it, absolute or by "..", is not read, with a warning naming the body, even when the file exists.
TEST(LoaderPaths, ScenarioFilesStayInsideTheScenarioFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "scenario_paths";
  fs::remove_all(dir);
  fs::create_directories(dir / "mod" / "maps");
  // One byte is enough in both files, since the checks concern where a path leads and not the
  // picture.
  std::ofstream(dir / "outside.png") << "x";
  std::ofstream(dir / "mod" / "maps" / "inside.png") << "x";
  // "maps/../maps/inside.png" steps back but ends inside the folder, so it is read, while
  // "maps/../../outside.png" climbs one level further and is not. The last case is an absolute
  // path to the inside file, refused for its form although it points to a permitted place.
  const struct {
    std::string map;
    bool read;
  } cases[] = {
      {"maps/inside.png", true},
      {"maps/../maps/inside.png", true},
      {(dir / "outside.png").string(), false},
      {"../outside.png", false},
      {"maps/../../outside.png", false},
      {(dir / "mod" / "maps" / "inside.png").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    auto r = ParseScenario(R"({"bodies": [{"name": "A", "map": ")" + c.map + R"("}]})", (dir / "mod").string());
    // A refused map is a warning, not an error, so the scenario must still parse in each case.
    ASSERT_TRUE(r) << r.Error();
    std::string warnings;
    for (const std::string& w : r.Value().warnings) warnings += w + "\n";
    if (c.read) {
      ASSERT_EQ(r.Value().bodies.size(), 1u) << warnings;
      EXPECT_TRUE(fs::equivalent(r.Value().bodies[0].map, dir / "mod" / "maps" / "inside.png"));
    } else {
      // The body may be dropped or kept with an empty map; the loop accepts both as "not read".
      for (const ScenarioBody& b : r.Value().bodies) EXPECT_TRUE(b.map.empty()) << b.map;
      EXPECT_NE(warnings.find("outside the scenario's folder"), std::string::npos) << warnings;
    }
  }
  fs::remove_all(dir);
}

// A session longer than a script may be is cut at a whole frame, and what is written plays:
// the settings, the input and the commands all read back, and the run ends where the file does.
TEST(ReplaySettingsChecks, ALongSessionIsCutToAReplayThatPlays) {
  ReplayRecording r;
  r.settings.seed = 5;
  r.settings.dt = 1.0f / 60.0f;
  r.settings.frames = 400;
  // Two moves on each of 400 frames make 800 events. The half step keeps a pair apart: frame 7 has
  // x at 7.0 and 7.5.
  for (int f = 0; f < 400; ++f)
    for (int k = 0; k < 2; ++k) r.inputEvents.push_back({{"frame", f}, {"type", "move"}, {"x", f + 0.5 * k}, {"y", 3.0}});
  ScriptCommand c;
  // One command is early and one late. The uncut text keeps both, while a cut at or before frame
  // 390 has to drop the second, because nothing may lie at or past the end.
  c.frame = 10;
  r.commands = {c};
  c.frame = 390;
  r.commands.push_back(c);
  // The first limit, 1048576 bytes, holds the whole session, and the other two force a cut.
  for (const std::size_t limit : {std::size_t{1} << 20, std::size_t{6000}, std::size_t{400}}) {
    SCOPED_TRACE(limit);
    const std::string text = ReplayToText(r, limit);
    EXPECT_LE(text.size(), limit);
    auto parsed = engine::codec::ParseJson(text);
    ASSERT_TRUE(parsed) << parsed.Error() << "\n" << text.substr(0, 300);
    auto settings = ParseReplaySettings(parsed.Value());
    ASSERT_TRUE(settings) << settings.Error();
    ASSERT_TRUE(settings.Value().frames);
    const int frames = *settings.Value().frames;
    // The input reader gets the input events, the others blanked, as the game hands them over.
    engine::codec::Json inputOnly = parsed.Value();
    // Blanking an event instead of erasing it keeps the others at their index in the array. The
    // commands are the events without a "type", and the input reader has to pass over the nulls.
    for (auto& e : inputOnly["events"])
      if (!e.contains("type")) e = nullptr;
    engine::ScriptedInput input;
    std::string error;
    ASSERT_TRUE(input.Parse(inputOnly.dump(), error)) << error;
    auto commands = ParseScriptCommands(text);
    ASSERT_TRUE(commands);
    // Starting at -1 lets frame 0 pass the order check. Equal frames pass too, since the moves of
    // one frame share its number.
    int moves = 0, lastFrame = -1;
    for (const auto& e : parsed.Value()["events"]) {
      const int f = e["frame"].get<int>();
      EXPECT_GE(f, lastFrame) << "in frame order";
      EXPECT_LT(f, frames) << "nothing after the end";
      lastFrame = f;
      moves += e.contains("type");
    }
    // Each frame was recorded with two moves, so 400 kept frames need 800, and a frame cut in half
    // would make the count odd.
    EXPECT_EQ(moves, 2 * frames) << "every kept frame is whole";
    if (limit == std::size_t{1} << 20) {
      EXPECT_EQ(frames, 400);
      EXPECT_EQ(commands.Value().size(), 2u);
    } else {
      EXPECT_LT(frames, 400);
      // At 6000 bytes the cut must come after frame 10, so the early command's frame is still part
      // of the run. At 400 bytes the bound is -1, so a replay of zero frames passes too.
      EXPECT_GT(frames, limit > 1000 ? 10 : -1);
    }
  }
}

}  // namespace
