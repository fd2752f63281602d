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
#include "game/settings/AudioSoundBank.h"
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

}  // namespace
