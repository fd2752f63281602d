/*
 * Checks the pool of sound sources, the mixer levels and the button click of the audio controller,
 * mostly on a null device so that no sound hardware is needed. Build has to come first in each
 * fixture test, after any stored volumes are set, because its one frame applies them. Element 0 of
 * the pool is the shared flat source behind PlaySound; the elements from 1 up are handed out for
 * positioned sounds or lent to a scene object. Tests look straight into the pool and the mixer,
 * and time passes only through engine steps. The last test covers the installer on an engine of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSound.h"
#include "game/settings/SaveGame.h"
#include "game/audio/AudioController.h"

using engine::AudioSource;
using engine::SceneObject;
using Quillon::Audio::AudioController;

namespace {

// Makes a mono sine wave at 44100 samples a second, so 5 s is 220500 samples. The peak of 12000
// stays well inside the 16-bit range.
std::shared_ptr<engine::AudioClip> Tone(float seconds, float hz = 440.0f) {
  const int rate = 44100;
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return engine::AudioClip::FromSamples("tone", std::move(s), 1, rate);
}

class AudioControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An in-memory store keeps the tests away from a player's saved volumes; DeleteAll makes sure
    // that no earlier value is left in it.
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
  }
  // Takes ownership of the device. The listener is on the camera before the controller is made,
  // and the closing step gives the components their first frame.
  void Build(std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::OpenNull()) {
    engine_ = std::make_unique<engine::Engine>();
    audio_ = &engine_->AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
    camera_ = SceneObject::Create("Main Camera");
    camera_->transform().SetPosition({0.0f, 0.0f, -17.5f});
    camera_->AddComponent<engine::AudioListener>();
    // The controller sits far away, so that the shared element 0 would be the farthest source
    // if it were ever a candidate.
    SceneObject* o = SceneObject::Create("AudioController");
    o->transform().SetPosition({5000.0f, 0.0f, 0.0f});
    controller_ = o->AddComponent<AudioController>();
    engine_->Step(0.02f);
  }
  // The index is not checked, and the pointer is only good while the element stays in the pool.
  AudioSource* Source(int i) { return controller_->_soundEffectsSources[static_cast<size_t>(i)].get(); }
  size_t SourceCount() const { return controller_->_soundEffectsSources.size(); }
  float Level(const char* name) {
    // Starts as NaN, so if the mixer does not know the name, comparisons with the returned value
    // fail as well.
    float v = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(audio_->mixer().GetFloat(name, v)) << name;
    return v;
  }
  // Fills the set with one-shots at x = 1 .. 29, each long enough to outlast the test.
  void FillWithOneShots() {
    // Starts at 1 because element 0 already exists: with a maximum of 30, the 29 sounds fill the
    // set exactly, and the sound at x = i lands in element i.
    for (int i = 1; i < static_cast<int>(AudioController::kMaxSources); ++i)
      controller_->PlaySound3D(clip_, {static_cast<float>(i), 0.0f, 0.0f});
    ASSERT_EQ(SourceCount(), AudioController::kMaxSources);
  }

  std::shared_ptr<engine::AudioClip> clip_ = Tone(5.0f);
  std::unique_ptr<engine::Engine> engine_;
  engine::AudioSystem* audio_ = nullptr;
  SceneObject* camera_ = nullptr;
  AudioController* controller_ = nullptr;
};

TEST_F(AudioControllerTest, ElementZeroIsMadeAtCreationAndNeverHandedOut) {
  Build();
  ASSERT_EQ(SourceCount(), 1u);
  EXPECT_FALSE(Source(0)->spatial);
  // Asking for a source does not make it busy. Nothing is played on element 1, so the second call
  // below gets it again and the set does not grow.
  EXPECT_EQ(controller_->RetrieveAudioSource({0.0f, 0.0f}), 1);
  EXPECT_EQ(SourceCount(), 2u);
  // A free source is reused before a new one is made.
  EXPECT_EQ(controller_->RetrieveAudioSource({0.0f, 0.0f}), 1);
  EXPECT_EQ(controller_->_camera.get(), camera_);
}

TEST_F(AudioControllerTest, FullSetStealsTheFarthestOneShotOrDropsTheSound) {
  Build();
  controller_->PlaySound(clip_, 1.0f, false);  // element 0 busy too, 5000 units away
  FillWithOneShots();
  for (int i = 1; i < 30; ++i) ASSERT_TRUE(Source(i)->isPlaying()) << i;

  // Nearer than the farthest (x = 29): that source is cut off and moved.
  AudioSource* farthest = Source(29);
  auto other = Tone(1.0f, 880.0f);
  controller_->PlaySound3D(other, {-3.0f, 0.0f, 0.0f}, 0.5f);
  EXPECT_EQ(farthest->clip, other);
  EXPECT_EQ(farthest->transform().position(), glm::vec3(-3.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(farthest->volume, 0.5f);
  EXPECT_TRUE(farthest->isPlaying());
  // Element 0 is busy and by far the most distant, yet it must not be the one taken.
  EXPECT_NE(Source(0)->clip, other);

  // Farther than everything still playing (now at most 28): dropped, nothing moves.
  EXPECT_EQ(controller_->RetrieveAudioSource({40.0f, 0.0f}), -1);
  controller_->PlaySound3D(other, {0.0f, 40.0f, 0.0f});
  for (int i = 1; i < 30; ++i) EXPECT_LT(glm::length(Source(i)->transform().position()), 30.0f) << i;
  // Exactly as far as the farthest is not farther: dropped.
  EXPECT_EQ(controller_->RetrieveAudioSource({28.0f, 0.0f}), -1);
  // Distances are from the camera: once it moves there, the source at x = -3 is the farthest.
  camera_->transform().SetPosition({28.0f, 0.0f, -17.5f});
  // From x = 28 the source at x = -3 is 31 units away, while the next one, at x = 1, is only 27.
  EXPECT_EQ(controller_->RetrieveAudioSource({28.0f, 0.0f}), 29);
}

TEST_F(AudioControllerTest, LentSourcesAreNeverStolenOrLentAgain) {
  Build();
  SceneObject* beam = SceneObject::Create("Beam");
  beam->transform().SetPosition({900.0f, 0.0f, 0.0f});
  // Borrowing tags the source, hangs it under the borrower and starts the clip in a loop. The tag
  // is what marks it as lent.
  engine::Ref<AudioSource> lent = controller_->CaptureAudioSource(*beam, clip_);
  ASSERT_TRUE(lent);
  EXPECT_TRUE(lent->CompareTag("CapturedAudio"));
  EXPECT_EQ(lent->transform().parent(), &beam->transform());
  EXPECT_TRUE(lent->loop);
  EXPECT_TRUE(lent->isPlaying());

  // Following the borrower.
  beam->transform().SetPosition({950.0f, 0.0f, 0.0f});
  EXPECT_EQ(lent->transform().position(), glm::vec3(950.0f, 0.0f, 0.0f));

  // The borrower stopping its sound does not free the source.
  lent->Stop();
  // Forty rounds are more than the set can hold, so this covers both the growing set and the full
  // one. The lent source is silent by now and would look free if playing were all that counted.
  for (int i = 0; i < 40; ++i) {
    const int index = controller_->RetrieveAudioSource({0.0f, 0.0f});
    if (index < 0) break;
    ASSERT_NE(Source(index), lent.get());
    controller_->PlaySound3D(clip_, {static_cast<float>(i % 20), 1.0f, 0.0f});
  }
  // Playing again, 950 units out, it would be the first choice if distance alone decided.
  lent->Play();
  // Full, the lent source is the farthest by far, yet a near sound takes a one-shot.
  ASSERT_EQ(SourceCount(), AudioController::kMaxSources);
  const int stolen = controller_->RetrieveAudioSource({0.0f, 0.0f});
  ASSERT_GE(stolen, 1);
  EXPECT_NE(Source(stolen), lent.get());

  // With only lent sources and element 0 left, nothing can be had.
  std::vector<SceneObject*> borrowers;
  // Each capture takes one of the 28 remaining one-shots. The controller picks which, so the loop
  // index only sets the number of captures, not the source.
  for (int i = 1; i < 30; ++i) {
    if (Source(i) == lent.get()) continue;
    borrowers.push_back(SceneObject::Create("Borrower"));
    ASSERT_TRUE(controller_->CaptureAudioSource(*borrowers.back(), clip_));
  }
  EXPECT_EQ(controller_->RetrieveAudioSource({0.0f, 0.0f}), -1);
  // When nothing can be had, the borrower gets an empty reference, which callers have to check
  // for.
  EXPECT_FALSE(controller_->CaptureAudioSource(*beam, clip_));
}

TEST_F(AudioControllerTest, ResetSourcesBringsEverythingBack) {
  Build();
  SceneObject* brush = SceneObject::Create("Brush");
  SceneObject* worm = SceneObject::Create("Worm");
  auto a = controller_->CaptureAudioSource(*brush, clip_);
  auto b = controller_->CaptureAudioSource(*worm, clip_);
  // Volume, pitch and the enabled flag are changed as a borrower might change them, so the reset
  // has something to undo.
  a->volume = 0.2f;
  a->pitch = 1.7f;
  b->SetEnabled(false);
  controller_->PlaySound3D(clip_, {1.0f, 2.0f, 0.0f});
  controller_->PlaySound(clip_, 1.0f, false);
  // Element 0, the two lent sources and one positioned sound. PlaySound used element 0 and added
  // none.
  ASSERT_EQ(SourceCount(), 4u);

  // A borrower destroyed without releasing takes its source with it.
  engine::Destroy(worm);
  // Destroy takes effect during the frame, so the reference to the lost source is empty only after
  // this step.
  engine_->Step(0.02f);
  EXPECT_FALSE(b);

  controller_->ResetSources();
  // The entry of the destroyed source is dropped, which moves the positioned sound down from
  // element 3 to 2.
  ASSERT_EQ(SourceCount(), 3u);
  for (int i = 1; i < 3; ++i) {
    AudioSource* s = Source(i);
    EXPECT_TRUE(s->CompareTag("Untagged")) << i;
    EXPECT_EQ(s->transform().parent(), &controller_->transform()) << i;
    EXPECT_FALSE(s->isPlaying()) << i;
    EXPECT_FALSE(s->loop) << i;
    EXPECT_FLOAT_EQ(s->volume, 1.0f) << i;
    EXPECT_FLOAT_EQ(s->pitch, 1.0f) << i;
    EXPECT_TRUE(s->enabled()) << i;
  }
  EXPECT_TRUE(Source(0)->isPlaying());  // element 0 is left alone
  // Elements 1 and 2 are both free now, and the higher one is expected.
  EXPECT_EQ(controller_->RetrieveAudioSource({0.0f, 0.0f}), 2);

  // Released twice, or a source that is not ours: ignored.
  controller_->ReleaseAudioSource(a);
  // The cast picks the pointer overload, which has to accept null.
  controller_->ReleaseAudioSource(static_cast<AudioSource*>(nullptr));
  auto* stranger = SceneObject::Create("Stranger")->AddComponent<AudioSource>();
  // Carries the same tag as a lent source, so the tag alone must not be enough: the controller has
  // to see that the source is not in its pool.
  stranger->sceneObject().SetTag("CapturedAudio");
  controller_->ReleaseAudioSource(stranger);
  EXPECT_TRUE(stranger->CompareTag("CapturedAudio"));
}

TEST_F(AudioControllerTest, ResetWithOnlyElementZeroDoesNothing) {
  Build();
  controller_->ResetSources();
  EXPECT_EQ(SourceCount(), 1u);
}

TEST_F(AudioControllerTest, VolumeLevelsAreNaturalLogDecibels) {
  // Stored before Build, since its first frame is what carries these values to the mixer.
  engine::Preferences::Shared().SetFloat("sfxVol", 0.25f);
  engine::Preferences::Shared().SetFloat("musicVol", std::numeric_limits<float>::quiet_NaN());
  Build();
  // The first frame applies the stored volumes; the damaged music value reads as its default.
  EXPECT_NEAR(Level("sfxVol"), 20.0f * std::log(0.25f), 1e-4f);
  EXPECT_NEAR(Level("menuSfxVol"), 20.0f * std::log(0.25f), 1e-4f);
  EXPECT_NEAR(Level("musicVol"), 20.0f * std::log(0.5f), 1e-4f);

  struct Case {
    float volume, level, stored;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volumes are held between 0 and 1, so 3 acts as 1 and -1 as 0. The level has a floor of its
  // own: -184.2068 is 20 x ln(0.0001), so 0 never reaches the logarithm, while the stored value is
  // still a plain 0.
  for (const Case c : {Case{1.0f, 0.0f, 1.0f}, Case{0.5f, -13.8629f, 0.5f}, Case{0.01f, -92.1034f, 0.01f},
                       Case{0.0f, -184.2068f, 0.0f}, Case{-1.0f, -184.2068f, 0.0f}, Case{3.0f, 0.0f, 1.0f}}) {
    controller_->SetSoundEffectsVolume(c.volume);
    controller_->SetMusicVolume(c.volume);
    EXPECT_NEAR(Level("sfxVol"), c.level, 1e-3f) << c.volume;
    EXPECT_NEAR(Level("menuSfxVol"), c.level, 1e-3f) << c.volume;
    EXPECT_NEAR(Level("musicVol"), c.level, 1e-3f) << c.volume;
    EXPECT_FLOAT_EQ(SaveGame::GetSfxVolume(), c.stored) << c.volume;
    EXPECT_FLOAT_EQ(SaveGame::GetMusicVolume(), c.stored) << c.volume;
  }
  // The last row left full volume. After NaN, the level and the stored value must still read as
  // full volume, so NaN gets into neither the mixer nor the store.
  controller_->SetSoundEffectsVolume(nan);
  EXPECT_FLOAT_EQ(Level("sfxVol"), 0.0f);
  EXPECT_FLOAT_EQ(SaveGame::GetSfxVolume(), 1.0f);
  EXPECT_TRUE(std::isfinite(AudioController::VolumeToDecibels(nan)));
}

TEST_F(AudioControllerTest, MuteValueSilencesEffectsThroughTheMixer) {
  auto device = engine::AudioDevice::OpenLoopback();
  if (!device) GTEST_SKIP() << "OpenAL loopback rendering is not available";
  Build(std::move(device));
  // Measures the loudness of 4096 stereo frames. The first 2048 frames are overwritten by the
  // second call, which gives a change of level time to take hold before anything is measured.
  auto rms = [&] {
    std::vector<float> buffer(2 * 4096);
    audio_->device().Render(buffer.data(), 2048);
    audio_->device().Render(buffer.data(), 4096);
    double sum = 0.0;
    for (float v : buffer) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(buffer.size()));
  };
  controller_->PlaySound3D(clip_, {0.0f, 0.0f, 0.0f});
  engine_->Step(0.02f);
  const double full = rms();
  controller_->SetSoundEffectsVolume(AudioController::kMuteVolume);
  // The new mixer level reaches the playing source during this step, so it has to come before the
  // second measurement.
  engine_->Step(0.02f);
  const double muted = rms();
  EXPECT_GT(full, 0.02);
  // A ten-thousandth of the amplitude is 80 dB down.
  EXPECT_LT(muted, full * 1e-4);
}

TEST_F(AudioControllerTest, LowPassFollowsTheZoom) {
  Build();
  // Halving to 100.5 would give about 13045 Hz for a camera size of 50, outside the tolerance of
  // 0.5.
  controller_->cameraMaxZoom = 201;  // integer halving: 100
  auto* camera = camera_->AddComponent<engine::Camera>();
  struct Case {
    float orthoSize, cameraSize, hz;
  };
  // Up to a size argument of 25 the filter stays open at 22000 Hz, whatever the camera says. Above
  // that, the camera's own size counts as a share of 100, held between 0 and 1: 75 gives 22000 -
  // 18000 x 0.75 = 8500, 150 stops at 4000 and -5 stays at 22000.
  for (const Case c : {Case{25.0f, 180.0f, 22000.0f}, Case{8.0f, 8.0f, 22000.0f}, Case{50.0f, 50.0f, 13000.0f},
                       Case{30.0f, 75.0f, 8500.0f}, Case{150.0f, 150.0f, 4000.0f}, Case{26.0f, -5.0f, 22000.0f}}) {
    camera->orthographicSize = c.cameraSize;
    controller_->UpdateLowPass(c.orthoSize);
    EXPECT_NEAR(Level("sfxLowPass"), c.hz, 0.5f) << c.orthoSize << " / " << c.cameraSize;
  }
}

TEST_F(AudioControllerTest, PlaySoundCanWaitForTheSharedSource) {
  Build();
  auto shortClip = Tone(0.1f);
  controller_->PlaySound(shortClip, 4.0f, false);
  EXPECT_TRUE(Source(0)->isPlaying());
  engine_->Step(0.05f);
  controller_->PlaySound(clip_, 1.0f, true);  // still busy: skipped
  // Brings the time to 0.13 s, past the end of the 0.1 s clip. Had the skipped call replaced it
  // with the 5 s clip, the source would still be playing.
  engine_->Step(0.08f);
  EXPECT_FALSE(Source(0)->isPlaying());
  controller_->PlaySound(clip_, 1.0f, true);
  EXPECT_TRUE(Source(0)->isPlaying());
}

TEST_F(AudioControllerTest, ButtonPressesClickWhileTheClickIsEnabled) {
  Build();
  auto* click = controller_->sceneObject().AddComponent<Quillon::UI::UIButtonSound>();
  // Gives the new component a frame to start listening for presses.
  engine_->Step(0.02f);
  controller_->_buttonAudio->clip = Tone(0.1f);
  Quillon::UI::UIButton::onUIButtonPressedE.Raise();
  EXPECT_TRUE(controller_->_buttonAudio->isPlaying());
  // Stopped by hand, so that the final check cannot be misled by the first click still sounding.
  controller_->_buttonAudio->Stop();
  click->SetEnabled(false);
  Quillon::UI::UIButton::onUIButtonPressedE.Raise();
  EXPECT_FALSE(controller_->_buttonAudio->isPlaying());
}

}  // namespace

#include "game/flow/AudioHookup.h"

namespace {

TEST(AudioHookup, InstallsAPersistentControllerOnASilentSystem) {
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::Engine eng;
  // The flag asks for silence, and the check on the device kind confirms that it ends in a null
  // device.
  SceneObject* audio = Quillon::Audio::InstallAudio(eng, true);
  ASSERT_NE(eng.GetSystem<engine::AudioSystem>(), nullptr);
  EXPECT_EQ(eng.GetSystem<engine::AudioSystem>()->device().kind(), engine::AudioDevice::Kind::Null);
  ASSERT_TRUE(AudioController::instanceExists());
  // The returned object is the one that carries the controller, so callers can use either to reach
  // it.
  EXPECT_EQ(&AudioController::instance()->sceneObject(), audio);
  eng.Step(0.02f);
  // Every button clicks through it.
  EXPECT_NE(audio->GetComponent<Quillon::UI::UIButtonSound>(), nullptr);
}

}  // namespace
