/*
 * Checks how the music and effects volumes pass through the shared preferences store: the defaults
 * when nothing is stored, the keys they are written under, and what a reader gets when a stored
 * value is unusable. The fixture opens an in-memory store and empties it before each test, so
 * values written by one test can't reach the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/Preferences.h"
#include "game/settings/SaveGame.h"

namespace {

class SaveGameVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
  }
};

TEST_F(SaveGameVolume, DefaultsWhenNothingIsStored) {
  EXPECT_FLOAT_EQ(SaveGame::GetMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(SaveGame::GetSfxVolume(), 1.0f);
}

TEST_F(SaveGameVolume, WritesUnderTheirKeys) {
  SaveGame::SetSfxVolume(0.25f);
  SaveGame::SetMusicVolume(0.01f);
  EXPECT_FLOAT_EQ(engine::Preferences::Shared().GetFloat("sfxVol", -1.0f), 0.25f);
  EXPECT_FLOAT_EQ(engine::Preferences::Shared().GetFloat("musicVol", -1.0f), 0.01f);
  EXPECT_FLOAT_EQ(SaveGame::GetSfxVolume(), 0.25f);
  EXPECT_FLOAT_EQ(SaveGame::GetMusicVolume(), 0.01f);
}

TEST_F(SaveGameVolume, DamagedStoredValuesNeverReachTheGame) {
  struct Case {
    float stored;
    float expectedMusic;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Non-finite values fall back to the music default of 0.5, while finite ones are clamped to
  // 0..1: 7.0 reads as 1.0.
  for (const Case c : {Case{nan, 0.5f}, Case{inf, 0.5f}, Case{-inf, 0.5f}, Case{7.0f, 1.0f}, Case{-0.5f, 0.0f}}) {
    engine::Preferences::Shared().SetFloat("musicVol", c.stored);
    EXPECT_FLOAT_EQ(SaveGame::GetMusicVolume(), c.expectedMusic) << c.stored;
  }
  // A value of another type reads as the default too.
  engine::Preferences::Shared().SetString("sfxVol", "loud");
  EXPECT_FLOAT_EQ(SaveGame::GetSfxVolume(), 1.0f);
}

}  // namespace
