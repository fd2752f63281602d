// Rendering through OpenAL's loopback device: real mixing, no sound hardware.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

// Fixture with a running engine whose audio goes to a loopback device, one listener and one mixer
// group. Tests change the scene, call Step so that the audio system picks the change up, then pull
// the mixed sound out with Render. Audio time moves only as frames are rendered, so results do not
// depend on the wall clock.
class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = AudioDevice::OpenLoopback(44100);
    // A skip in SetUp also keeps the test body from running, so the tests can use `audio_` without
    // a null check.
    if (!device) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    engine_ = std::make_unique<Engine>();
    audio_ = &engine_->AddSystem(std::make_unique<AudioSystem>(std::move(device)));
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
    cam->AddComponent<AudioListener>();
    sfx_ = audio_->mixer().CreateGroup("SFX");
    audio_->mixer().ExposeLowPass("sfxLowPass", sfx_);
    engine_->Step(0.02f);
  }

  AudioSource* MakeSource(glm::vec3 at, float hz, bool spatial) {
    SceneObject* o = SceneObject::Create("Source");
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = audiotest::Tone(hz, 0.5f);
    s->loop = true;
    s->spatial = spatial;
    s->minDistance = 20.0f;
    s->outputGroup = sfx_;
    return s;
  }

  // Skips the device's gain ramps, then measures a steady block.
  audiotest::StereoLevel Measure() {
    // Interleaved stereo: 4096 frames need 8192 floats. The first 2048 frames, about 46 ms, are
    // written to the same buffer and then overwritten, so only the second block is measured.
    std::vector<float> buffer(2 * 4096);
    audio_->device().Render(buffer.data(), 2048);
    audio_->device().Render(buffer.data(), 4096);
    return audiotest::Rms(buffer);
  }

  std::unique_ptr<Engine> engine_;
  // Borrowed from `engine_`, which owns the system.
  AudioSystem* audio_ = nullptr;
  MixerGroupId sfx_ = 0;
};

TEST_F(LoopbackTest, SoundOnTheRightIsLouderInTheRightChannel) {
  AudioSource* s = MakeSource({10.0f, 0.0f, 0.0f}, 440.0f, true);
  s->Play();
  engine_->Step(0.02f);
  const auto right = Measure();
  // A floor on the level, so that the ratio below is not taken between two nearly silent channels.
  EXPECT_GT(right.right, 0.01);
  EXPECT_GT(right.right, right.left * 1.5) << "left " << right.left << " right " << right.right;

  // Following its object: moved to the left, the balance swaps at the next frame.
  s->transform().SetPosition({-10.0f, 0.0f, 0.0f});
  engine_->Step(0.02f);
  const auto left = Measure();
  EXPECT_GT(left.left, left.right * 1.5) << "left " << left.left << " right " << left.right;
}

TEST_F(LoopbackTest, FarToTheSideStillReachesBothEarsAndFollowsTheListener) {
  // Straight out to the right of the listener: leaning hard, never cut from the other ear.
  AudioSource* s = MakeSource({40.0f, 0.0f, -10.0f}, 440.0f, true);
  s->Play();
  engine_->Step(0.02f);
  const auto side = Measure();
  EXPECT_GT(side.right, side.left * 3.0);
  // Together with the line above, this puts the left channel between 1% and a third of the right.
  EXPECT_GT(side.left, side.right * 0.01);

  // The listener moves past the source: now it is on the left.
  engine::SceneObject* cam = engine::Engine::Get().Find("Camera");
  ASSERT_NE(cam, nullptr);
  // The source stays at x = 40, so it goes from 40 units right of the listener to 40 units left.
  // Only the listener's new position can swap the balance.
  cam->transform().SetPosition({80.0f, 0.0f, -10.0f});
  engine_->Step(0.02f);
  const auto passed = Measure();
  EXPECT_GT(passed.left, passed.right * 3.0);
}

TEST_F(LoopbackTest, SilentWhenNothingPlays) {
  // The source has a looping clip but is never told to play.
  MakeSource({0.0f, 0.0f, 0.0f}, 440.0f, true);
  engine_->Step(0.02f);
  const auto l = Measure();
  EXPECT_LT(l.left + l.right, 1e-6);
}

TEST_F(LoopbackTest, LowPassAt4000HzRemovesMostOfAn8kHzToneAndKeeps440Hz) {
  struct Case {
    float hz;
    double minKept, maxKept;
  };
  // The 8 kHz tone lies an octave above the 4000 Hz cutoff and may keep at most a fifth of its
  // level; 440 Hz lies well below it and must keep at least 85%.
  for (const Case c : {Case{8000.0f, 0.0, 0.2}, Case{440.0f, 0.85, 1.05}}) {
    AudioSource* s = MakeSource({0.0f, 0.0f, 0.0f}, c.hz, false);
    s->Play();
    // Opened again for each tone, since the previous round left the filter at 4000. 22000 is just
    // under half the 44100 Hz sample rate, so it serves as the unfiltered reference.
    ASSERT_TRUE(audio_->mixer().SetFloat("sfxLowPass", 22000.0f));
    engine_->Step(0.02f);
    const auto open = Measure();
    ASSERT_TRUE(audio_->mixer().SetFloat("sfxLowPass", 4000.0f));
    engine_->Step(0.02f);
    const auto muffled = Measure();
    // A ratio of two measurements of the same source, so the tone's own loudness cancels out.
    const double kept = muffled.left / open.left;
    EXPECT_GT(open.left, 0.05) << c.hz << " Hz";
    EXPECT_GE(kept, c.minKept) << c.hz << " Hz";
    EXPECT_LE(kept, c.maxKept) << c.hz << " Hz";
    // The source loops, so left alive it would still sound in the next round's measurement.
    DestroyImmediate(&s->sceneObject());
  }
}

TEST_F(LoopbackTest, MixerLevelScalesTheOutput) {
  audio_->mixer().ExposeVolume("sfxVol", sfx_);
  AudioSource* s = MakeSource({0.0f, 0.0f, 0.0f}, 440.0f, false);
  s->Play();
  engine_->Step(0.02f);
  const auto full = Measure();
  ASSERT_TRUE(audio_->mixer().SetFloat("sfxVol", -20.0f));
  engine_->Step(0.02f);
  const auto quiet = Measure();
  // -20 dB is an amplitude factor of 10^(-20/20) = 0.1.
  EXPECT_NEAR(quiet.left / full.left, 0.1, 0.01);
}

TEST_F(LoopbackTest, OneShotStopsByItselfAndReportsPlayingUntilThen) {
  AudioSource* s = MakeSource({0.0f, 0.0f, 0.0f}, 440.0f, false);
  s->loop = false;
  // Replaces the half-second loop from MakeSource before Play. The clip lasts 2205 frames at 44100
  // Hz, so the 4410 rendered below run well past its end.
  s->clip = audiotest::Tone(440.0f, 0.05f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  std::vector<float> buffer(2 * 4410);
  audio_->device().Render(buffer.data(), 4410);  // 0.1 s
  // No Step happens between Play and here, so isPlaying has to notice the end without the help of
  // an engine frame.
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
