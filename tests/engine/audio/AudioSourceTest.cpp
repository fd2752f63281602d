// Sources on the null device: state and timing without any sound output.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

// Runs a real Engine with an AudioSystem on the null device. The engine owns the system, so audio_
// is a plain pointer that is good for as long as engine_ lives. Time moves when a test calls Step,
// which makes the timing exact.
class NullAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    audio_ = &engine_->AddSystem(std::make_unique<AudioSystem>(AudioDevice::OpenNull()));
  }
  // Puts the source on a new scene object at the default transform and gives it a 440 Hz tone. The
  // test does not own the returned pointer.
  AudioSource* MakeSource(float seconds) {
    auto* s = SceneObject::Create("S")->AddComponent<AudioSource>();
    s->clip = audiotest::Tone(440.0f, seconds);
    return s;
  }
  std::unique_ptr<Engine> engine_;
  AudioSystem* audio_ = nullptr;
};

TEST_F(NullAudioTest, PlaysForTheClipsLengthOnRealTime) {
  AudioSource* s = MakeSource(0.1f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  engine_->Step(0.05f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.05f, 1e-4f);
  // 0.05 + 0.06 = 0.11 s, just past the 0.1 s clip.
  engine_->Step(0.06f);
  EXPECT_FALSE(s->isPlaying());

  // Play again starts from the beginning; pitch 2 halves the time.
  s->pitch = 2.0f;
  s->Play();
  // At pitch 2, 0.04 s of real time uses 0.08 s of the clip; the next 0.02 s brings it to 0.12 s,
  // past the end.
  engine_->Step(0.04f);
  EXPECT_TRUE(s->isPlaying());
  engine_->Step(0.02f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, TimeScaleDoesNotSlowSound) {
  AudioSource* s = MakeSource(0.1f);
  Time::SetTimeScale(0.0f);
  s->Play();
  engine_->Step(0.2f);  // game time stands still, real time moves
  EXPECT_FALSE(s->isPlaying());
  // The time scale is static and outlives this test's engine, so it must be put back for the tests
  // that follow.
  Time::SetTimeScale(1.0f);
}

TEST_F(NullAudioTest, LoopPauseStopAndDisable) {
  AudioSource* s = MakeSource(0.1f);
  s->loop = true;
  s->Play();
  // Ten steps make 0.5 s, five times the clip's length, so a source that did not loop would have
  // ended.
  for (int i = 0; i < 10; ++i) engine_->Step(0.05f);
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // a disabled source does not play
  EXPECT_FALSE(s->isPlaying());
  s->SetEnabled(true);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->sceneObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, NoClipNeverPlays) {
  auto* s = SceneObject::Create("S")->AddComponent<AudioSource>();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, OneShotsOverlapAndCountAsPlaying) {
  AudioSource* s = MakeSource(1.0f);
  auto shortClip = audiotest::Tone(880.0f, 0.1f);
  s->PlayOneShot(shortClip, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  // With the one above, kMaxOneShots + 3 one-shots are requested, yet the device may hold at most
  // kMaxOneShots + 1 voices.
  for (size_t i = 0; i < AudioSource::kMaxOneShots + 2; ++i) s->PlayOneShot(shortClip);
  EXPECT_LE(audio_->device().voiceCount(), AudioSource::kMaxOneShots + 1);
  // Play was never called, so once the 0.1 s one-shots run out nothing keeps the source playing,
  // although its own clip lasts 1 s.
  engine_->Step(0.15f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, FollowsItsObjectAndTheMixer) {
  const MixerGroupId sfx = audio_->mixer().CreateGroup("SFX");
  audio_->mixer().ExposeVolume("sfxVol", sfx);
  SceneObject* parent = SceneObject::Create("Parent");
  AudioSource* s = MakeSource(1.0f);
  s->transform().SetParent(&parent->transform());
  s->outputGroup = sfx;
  s->volume = 0.5f;
  s->loop = true;
  s->Play();
  // The parent moves and the mixer changes after Play, so the voice can match them only if a step
  // carries updates to voices that are already playing.
  parent->transform().SetPosition({3.0f, 4.0f, 0.0f});
  audio_->mixer().SetFloat("sfxVol", -20.0f);
  engine_->Step(0.02f);
  // The source's voice is the first one the device made.
  const VoiceParams& p = audio_->device().params(VoiceId{1, 1});
  // The child sits at its parent's origin, so its world position is the parent's. Gain is source
  // volume times group gain: 0.5 * 0.1 = 0.05.
  EXPECT_EQ(p.position, glm::vec3(3.0f, 4.0f, 0.0f));
  EXPECT_NEAR(p.gain, 0.05f, 1e-6f);
  EXPECT_TRUE(p.loop);
}

TEST_F(NullAudioTest, DestroyedSourceFreesItsVoice) {
  AudioSource* s = MakeSource(1.0f);
  s->Play();
  EXPECT_EQ(audio_->device().voiceCount(), 1u);
  Destroy(&s->sceneObject());
  // The voice count is read after a step, so the test does not require the voice to be gone the
  // moment Destroy returns.
  engine_->Step(0.02f);
  EXPECT_EQ(audio_->device().voiceCount(), 0u);
}

TEST(AudioDevice, DefaultDeviceAlwaysGivesADevice) {
  // On a machine without sound hardware this is the null device; either way it must work.
  auto d = AudioDevice::OpenDefault();
  ASSERT_TRUE(d);
  VoiceId v = d->CreateVoice();
  d->SetClip(v, audiotest::Tone(440.0f, 0.01f));
  d->Play(v);
  d->DestroyVoice(v);
  // A destroyed voice's id must stop being valid, whichever device was opened.
  EXPECT_FALSE(d->IsValid(v));
}

}  // namespace
