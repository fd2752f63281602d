/*
 * Checks how AudioMixer turns exposed parameters into per-group gains. Each test builds its
 * groups, binds names to them with the Expose calls, then drives them through SetFloat and reads
 * the effect back from the group getters. The last test calls the static cut-off mapping directly
 * and needs no mixer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

TEST(AudioMixer, ExposedParametersDriveTheirGroupAndItsChildren) {
  AudioMixer m;
  const MixerGroupId sfx = m.CreateGroup("SFX");
  const MixerGroupId menu = m.CreateGroup("MenuSFX", sfx);
  const MixerGroupId music = m.CreateGroup("Music");
  m.ExposeVolume("sfxVol", sfx);
  m.ExposeVolume("musicVol", music);
  m.ExposeLowPass("sfxLowPass", sfx);

  // Volume is in decibels: -20 gives 10^(-20/20) = 0.1. The menu group has no setting of its own,
  // so its 0.1 comes from its parent.
  EXPECT_TRUE(m.SetFloat("sfxVol", -20.0f));
  EXPECT_NEAR(m.GroupGain(sfx), 0.1f, 1e-6f);
  EXPECT_NEAR(m.GroupGain(menu), 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(m.GroupGain(music), 1.0f);

  EXPECT_TRUE(m.SetFloat("sfxLowPass", 4000.0f));
  EXPECT_NEAR(m.GroupLowPassGainHF(menu), AudioMixer::DecibelsToGain(AudioMixer::kMuffledHighBandDb), 1e-5f);
  EXPECT_FLOAT_EQ(m.GroupLowPassGainHF(music), 1.0f);

  float v = 0.0f;
  EXPECT_TRUE(m.GetFloat("sfxLowPass", v));
  EXPECT_FLOAT_EQ(v, 4000.0f);
  EXPECT_FALSE(m.SetFloat("noSuchParam", 1.0f));
  EXPECT_FALSE(m.GetFloat("noSuchParam", v));
}

TEST(AudioMixer, RefusesValuesThatAreNotFinite) {
  AudioMixer m;
  const MixerGroupId sfx = m.CreateGroup("SFX");
  m.ExposeVolume("sfxVol", sfx);
  ASSERT_TRUE(m.SetFloat("sfxVol", -6.0f));
  // The version must stand still when a value is refused, so a rejected write cannot look like a
  // change.
  const unsigned before = m.version();
  EXPECT_FALSE(m.SetFloat("sfxVol", -std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(m.SetFloat("sfxVol", std::numeric_limits<float>::quiet_NaN()));
  float v = 0.0f;
  m.GetFloat("sfxVol", v);
  EXPECT_FLOAT_EQ(v, -6.0f);
  EXPECT_EQ(m.version(), before);
}

TEST(AudioMixer, CutoffMapping) {
  EXPECT_FLOAT_EQ(AudioMixer::CutoffToGainHF(22000.0f), 1.0f);
  EXPECT_FLOAT_EQ(AudioMixer::CutoffToGainHF(48000.0f), 1.0f);
  EXPECT_FLOAT_EQ(AudioMixer::CutoffToGainHF(std::numeric_limits<float>::quiet_NaN()), 1.0f);
  EXPECT_NEAR(20.0f * std::log10(AudioMixer::CutoffToGainHF(4000.0f)), AudioMixer::kMuffledHighBandDb, 1e-3f);
  // Falls steadily as the cut-off drops, and bottoms out instead of reaching zero.
  float last = 1.0f;
  // Eighteen steps, from 20000 down to about 450 Hz, each of which must be strictly quieter than
  // the one before.
  for (float hz = 20000.0f; hz > 400.0f; hz *= 0.8f) {
    const float g = AudioMixer::CutoffToGainHF(hz);
    EXPECT_LT(g, last) << hz;
    last = g;
  }
  // Zero and negative cut-offs land on the same floor.
  EXPECT_FLOAT_EQ(AudioMixer::CutoffToGainHF(0.0f), AudioMixer::CutoffToGainHF(-5.0f));
  EXPECT_GT(AudioMixer::CutoffToGainHF(0.0f), 0.0f);
}

}  // namespace
