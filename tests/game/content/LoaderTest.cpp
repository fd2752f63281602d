#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/codec/Png.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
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
       EXPECT_TRUE(image.empty());
       return error;
     }},
    {"weapon data",
     [](const std::string& p) {
       (void)Quillon::Weapons::LoadWeaponData(p);
       return engine::Log::RecentText();
     }},
    {"audio clip",
     [](const std::string& p) {
       EXPECT_EQ(engine::AudioClip::LoadFile(p), nullptr);
       return engine::Log::RecentText();
     }},
    {"sound list",
     [](const std::string& p) {
       Quillon::Audio::AudioSoundBank::SetListFile(p);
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
      engine::Log::ClearRecent();
      std::string error;
      ASSERT_NO_THROW(error = loader.load(p.path));
      EXPECT_NE(error.find(p.error), std::string::npos) << error;
      EXPECT_NE(error.find(p.path), std::string::npos) << error;
    }
  Quillon::Audio::AudioSoundBank::SetListFile(std::filesystem::path(VC_SOURCE_DIR) / "assets" / "audio" / "sounds.json");
}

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
  for (const Case c : {Case{kMaxMapSide, 2, true}, Case{2, kMaxMapSide, true}, Case{kMaxMapSide + 1, 2, false},
                       Case{2, kMaxMapSide + 1, false}}) {
    const std::string path = folder.File("map.png");
    WritePng(path, c.w, c.h);
    VoxelImage image;
    std::string error;
    const bool loaded = LoadVoxelImage(path, image, error);
    EXPECT_EQ(loaded, c.loads) << c.w << "x" << c.h << ": " << error;
    if (!c.loads) {
      EXPECT_NE(error.find(std::to_string(c.w) + "x" + std::to_string(c.h)), std::string::npos) << error;
      EXPECT_NE(error.find("map.png"), std::string::npos) << error;
      EXPECT_TRUE(image.empty());
    }
  }
}

// One bad damage event at a time: each is skipped with a warning naming its index and what is
// wrong; the good event beside it still comes through.
TEST(ScriptCommandChecks, BadEventsAreReportedWithTheirIndexAndSkipped) {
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
      {R"({"frame": 1, "impakt": {"x": 1, "y": 2}})", "no \"type\", \"impact\", \"shatter\", \"hit\" or \"spawn\": unknown member \"impakt\""},
      {R"({"frame": 1, "impact": {"x": 1, "y": 2}, "shatter": {"x": 1, "y": 2}})", "one event carries one"},
      {R"({"frame": 1, "type": "down", "impact": {"x": 1, "y": 2}})", "one event carries one"},
      {R"(17)", "must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    engine::Log::ClearRecent();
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
  ASSERT_EQ(edges.Value().size(), 1u);
  EXPECT_EQ(edges.Value()[0].frame, 2147483647);
  EXPECT_FLOAT_EQ(edges.Value()[0].intensity, 1000.0f);
}

}  // namespace
