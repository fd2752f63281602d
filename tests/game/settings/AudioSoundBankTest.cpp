/*
 * Checks the sound bank against the list in the source tree and the clips generated into the build
 * tree. One test parses the list itself and compares it with what the bank hands out, another
 * covers variant draws, caching and the log report for an unknown name, and the last feeds in a
 * truncated list. The bank's settings are static and outlive a test, so the fixture points them
 * back at the real list and directory before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "game/audio/AudioSoundBank.h"

using Quillon::Audio::AudioSoundBank;

namespace {

std::filesystem::path Assets() { return std::filesystem::path(VC_SOURCE_DIR) / "assets"; }

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSoundBank::SetListFile(Assets() / "audio" / "sounds.json");
    AudioSoundBank::SetSoundDirectory(std::filesystem::path(VC_BINARY_DIR) / "generated" / "sounds");
  }
};

TEST_F(SoundBankTest, EverySoundInTheListLoadsAndIsShortAndClean) {
  std::ifstream f(Assets() / "audio" / "sounds.json");
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto json = engine::codec::ParseJson(text);
  ASSERT_TRUE(json) << json.Error();
  size_t names = 0;
  for (const auto& [name, value] : json.Value()["sounds"].items()) {
    ++names;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    AudioSoundBank::GetVariants(name, clips);
    // An array must give one clip per element, so three elements mean three clips; a value of
    // another kind counts as one.
    const size_t expected = value.is_array() ? value.size() : 1;
    ASSERT_EQ(clips.size(), expected) << name;
    for (const auto& c : clips) {
      EXPECT_EQ(c->channels(), 1) << name;
      EXPECT_GT(c->length(), 0.05f) << name;
      EXPECT_LT(c->length(), 4.0f) << name;
      int peak = 0;
      // Widening to int first lets the lowest sample, -32768, become 32768, which 16 bits cannot
      // hold.
      for (int16_t s : c->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
      EXPECT_GT(peak, 5000) << name << " is nearly silent";
      EXPECT_LT(peak, 32000) << name << " clips";
      if (name.ends_with("_loop")) {
        // The seam of a loop is no bigger a step than the sound makes anyway.
        const auto& s = c->samples();
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.back() - s.front()), largestStep) << name;
      }
    }
  }
  EXPECT_GE(names, 20u);
}

TEST_F(SoundBankTest, VariantsAreDrawnAndUnknownNamesPlayNothing) {
  std::vector<std::shared_ptr<engine::AudioClip>> variants;
  AudioSoundBank::GetVariants("rock_impact", variants);
  ASSERT_GT(variants.size(), 1u);
  bool different = false;
  const auto first = AudioSoundBank::Get("rock_impact");
  // One differing draw is enough. With two equally likely variants, all twenty would match the
  // first about once in a million runs.
  for (int i = 0; i < 20; ++i) different |= AudioSoundBank::Get("rock_impact") != first;
  EXPECT_TRUE(different);
  // Cached: the same clip object every time.
  EXPECT_EQ(AudioSoundBank::Get("ui_click"), AudioSoundBank::Get("ui_click"));

  engine::Log::ClearRecent();
  EXPECT_FALSE(AudioSoundBank::Get("no_such_sound"));
  EXPECT_FALSE(AudioSoundBank::Get("no_such_sound"));
  const std::string log = engine::Log::RecentText();
  EXPECT_NE(log.find("no_such_sound"), std::string::npos);
  // Equal first and last positions mean one occurrence, as the check above has ruled out none.
  EXPECT_EQ(log.find("no_such_sound"), log.rfind("no_such_sound")) << "reported once";
  EXPECT_FALSE(AudioSoundBank::Get(""));
}

TEST_F(SoundBankTest, DamagedListIsReportedAndTheGameGoesOn) {
  const auto bad = std::filesystem::path(VC_BINARY_DIR) / "bad_sounds.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // bank reads it.
  std::ofstream(bad) << "{\"sounds\": [1, 2";
  AudioSoundBank::SetListFile(bad);
  engine::Log::ClearRecent();
  EXPECT_FALSE(AudioSoundBank::Get("ui_click"));
  EXPECT_NE(engine::Log::RecentText().find("damaged"), std::string::npos);
}

}  // namespace
