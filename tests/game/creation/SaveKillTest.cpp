// A save killed at any moment leaves its slot whole: a child saves two drawings into one slot
// in turn, with their previews, until the parent kills it with SIGKILL at a random moment;
// after every kill the slot holds one of the two, with that drawing's own preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Preferences.h"
#include "game/creation/PaintPlanetSaveData.h"
#include "game/settings/SaveGame.h"

namespace {

TEST(SaveKill, EverySlotIsTheOldOrTheNewDrawingWithItsPreview) {
  PaintCanvas a, b;
  a.Initialise();
  b.Initialise();
  for (int i = 0; i < 2; ++i) a.PaintTexture({0, 0}, 30.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
  for (int i = 0; i < 2; ++i) b.PaintTexture({20, -10}, 15.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
  const std::string records[2] = {PaintPlanetSaveData::ToJson(a), PaintPlanetSaveData::ToJson(b)};
  const std::uint8_t previews[2][4] = {{'A', 'A', 'A', 'A'}, {'B', 'B', 'B', 'B'}};
  const std::string path = ::testing::TempDir() + "vc_kill_" + std::to_string(::getpid()) + ".db";
  std::mt19937 random(7);
  // 250 kills keep the suite short; VC_SAVE_KILLS runs a longer soak (1,000 found nothing more).
  const char* asked = std::getenv("VC_SAVE_KILLS");
  const int kKills = asked ? std::max(1, std::atoi(asked)) : 250;
  int seenNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // The kill's moment counts from when the child has its store open: on a loaded machine the
    // open alone can outlast the whole window, and no kill would land inside a save.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      engine::Preferences::OpenShared(path);
      const char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      for (int n = 0;; ++n) (void)SaveGame::SaveCustomPlanet(1, records[n % 2], previews[n % 2]);
    }
    ::close(ready[1]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<int>(500, 30000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    engine::Preferences prefs(path);
    const std::string planet = prefs.GetString(SaveGame::CustomPlanetKey(1));
    const std::string shot = prefs.GetString(SaveGame::ScreenShotKey(1));
    if (planet.empty()) {
      ASSERT_TRUE(shot.empty()) << "a preview without its planet after kill " << kill;
      continue;
    }
    auto record = SaveGame::Unzip(planet, SaveGame::kMaxRecordBytes);
    auto preview = SaveGame::Unzip(shot, 1024);
    ASSERT_TRUE(record.IsOk() && preview.IsOk()) << "kill " << kill;
    const int which = record.Value() == records[0] ? 0 : record.Value() == records[1] ? 1 : -1;
    ASSERT_NE(which, -1) << "a planet that is neither drawing after kill " << kill;
    EXPECT_EQ(preview.Value(), std::string(4, which == 0 ? 'A' : 'B')) << "kill " << kill;
    ++seenNew;
  }
  EXPECT_GT(seenNew, kKills / 2) << "most kills land after a first save";
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

}  // namespace
