/*
 * Drives the music controller through an engine and its audio system, on a null device except
 * where the rendered output is measured. A scene event shuffles that scene's list and starts its
 * first playable track with a fade-in; the play head then brings on the fade-out and the next
 * track, while fades write the mixer's musicVol. Tests step frames until a condition holds, then
 * compare times, levels and track names. The music library and the time scale are static, so both
 * are reset around each test. Tones handed to the library are ready at once, whereas the last two
 * tests decode files in the background.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <limits>
#include <numbers>
#include <set>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "game/audio/AudioController.h"
#include "game/audio/MusicController.h"
#include "game/flow/AudioHookup.h"
#include "game/flow/SceneController.h"
#include "game/settings/SaveGame.h"
#include "VorbisEncode.h"

using engine::SceneObject;
using Quillon::Audio::AudioController;
using Quillon::Audio::MusicController;
using Quillon::Audio::MusicLibrary;
using Quillon::Audio::MusicScene;
using Quillon::Audio::MusicTrack;
using Quillon::SceneManagement::SceneController;
using Quillon::SceneManagement::SceneName;

namespace {

// A low rate keeps a minute of tone small.
std::shared_ptr<engine::AudioClip> Tone(const char* name, float seconds, int rate = 1000, float hz = 110.0f) {
  // Sixty seconds at the default rate are 60000 samples, about 120 kB.
  std::vector<int16_t> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return engine::AudioClip::FromSamples(name, std::move(s), 1, rate);
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
    MusicLibrary::Reset();
    engine::Time::SetTimeScale(1.0f);
  }
  void TearDown() override {
    // The engine goes first, so nothing is still playing when the library is emptied.
    engine_.reset();
    MusicLibrary::Reset();
    // A test that stops early at a failed assertion may leave its own scale behind.
    engine::Time::SetTimeScale(1.0f);
  }
  // Builds a new engine with the given device, a listener and the installed audio objects, then
  // swaps in short lists of test tracks. May be called again within a test, which then starts over
  // with fresh controllers.
  void Build(std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::OpenNull()) {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    audio_ = &engine_->AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->AddComponent<engine::AudioListener>();
    SceneObject* o = Quillon::Audio::InstallAudio(*engine_, true);
    music_ = o->GetComponent<MusicController>();
    music_->_mainMenuMusics = {{"menu_a"}, {"menu_b"}};
    music_->_gameMusics = {{"game_a"}, {"game_b"}, {"game_c"}};
    // The tones must be in place before a scene event picks a track, because a name that cannot be
    // loaded is skipped.
    for (const char* n : {"menu_a", "menu_b", "game_a", "game_b", "game_c"}) MusicLibrary::Provide(n, Tone(n, 60.0f));
    engine_->Step(0.02f);
  }
  float Level() {
    // If the parameter cannot be read, the NaN left here makes the caller's comparisons fail as
    // well.
    float v = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(audio_->mixer().GetFloat("musicVol", v));
    return v;
  }
  engine::AudioSource& Source() { return *AudioController::instance()->musicAudioSource; }
  // Steps until `done` holds, at most `seconds` of real time; returns the real time it took.
  template <class F>
  double RunUntil(F done, double seconds, float dt = 0.05f) {
    // The time comes from the engine's clock and not from the wall clock. A condition that is
    // always false simply runs the scene for the given time.
    const double start = engine::Time::realtimeAsDouble();
    while (!done() && engine::Time::realtimeAsDouble() - start < seconds) engine_->Step(dt);
    return engine::Time::realtimeAsDouble() - start;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::AudioSystem* audio_ = nullptr;
  MusicController* music_ = nullptr;
};

TEST_F(MusicTest, EveryTrackOfAListPlaysOnceBeforeAnyRepeatAndEveryOrderOccurs) {
  Build();
  std::set<std::vector<std::string>> orders;
  // Three tracks have 3! = 6 orders. Even shuffles would miss a given order in sixty tries with a
  // chance of about 2 in 100000, and the fixed seeds make the outcome repeatable.
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // Must come before the scene event, which is what shuffles.
    engine::Random::InitState(seed);
    music_->OnSceneLoaded(MusicScene::Game);
    std::vector<std::string> played{music_->currentTrack()};
    for (int i = 0; i < 2; ++i) {
      music_->PlayMusic();
      played.push_back(music_->currentTrack());
    }
    std::vector<std::string> sorted = played;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<std::string>{"game_a", "game_b", "game_c"})) << "seed " << seed;
    orders.insert(played);
    // The fourth track comes from a fresh shuffle of the same list.
    music_->PlayMusic();
    // A refilled queue of three has given up the track now playing, which leaves two.
    EXPECT_EQ(music_->_playList.size(), 2u);
  }
  EXPECT_EQ(orders.size(), 6u);
}

TEST_F(MusicTest, ATrackFadesOutOverItsLastSecondAndTheNextStartsAtItsEnd) {
  struct Case {
    float timeScale;
  };
  // The game's speed changes neither: the play head leads, not game time.
  for (const Case c : {Case{1.0f}, Case{0.25f}, Case{3.0f}}) {
    SCOPED_TRACE(c.timeScale);
    Build();
    engine::Time::SetTimeScale(c.timeScale);
    music_->OnSceneLoaded(MusicScene::Menu);
    const std::string first = music_->currentTrack();
    const double fadeOutAt = RunUntil([&] { return music_->fadeOutStarted(); }, 70.0);
    // The fade-out of one second belongs at 59 in a track of 60. The tolerance is a little over
    // two steps of 0.05, as the change is only seen on a frame.
    EXPECT_NEAR(fadeOutAt, 59.0, 0.11);
    EXPECT_EQ(music_->currentTrack(), first);
    // Both runs are added up to give the time since the track began.
    const double nextAt = fadeOutAt + RunUntil([&] { return music_->currentTrack() != first; }, 10.0);
    EXPECT_NEAR(nextAt, 60.0, 0.11);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_LT(Source().time(), 0.2f);
    EXPECT_FALSE(music_->fadeOutStarted());
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(MusicTest, ASceneChangeCancelsTheScheduleAndTheNewListStartsWhenActive) {
  Build();
  // Raised through the scene controller and not called directly, so the wiring done by
  // InstallAudio is tested too.
  SceneController::onActiveSceneHandlerE.Raise(SceneName::Menu);
  const std::string menuTrack = music_->currentTrack();
  RunUntil([] { return false; }, 10.0);
  // Loading begins 10 seconds into a track of 60, and the 55 seconds that follow bring the time to
  // 65.
  SceneController::onLoadingSceneHandlerE.Raise(SceneName::Game);
  EXPECT_FALSE(music_->scheduled());
  // Well past the old track's end: no fade-out of its own, no next track.
  RunUntil([] { return false; }, 55.0);
  EXPECT_EQ(music_->currentTrack(), menuTrack);
  EXPECT_FALSE(Source().isPlaying());
  EXPECT_FLOAT_EQ(Level(), AudioController::VolumeToDecibels(0.0f));
  SceneController::onActiveSceneHandlerE.Raise(SceneName::Game);
  // Searching backwards from position 0 can only match at the start, so a result of 0 means the
  // name begins with "game_".
  EXPECT_EQ(music_->currentTrack().rfind("game_", 0), 0u) << music_->currentTrack();
  EXPECT_TRUE(Source().isPlaying());
  EXPECT_EQ(music_->_playList.size(), 2u);
}

TEST_F(MusicTest, FadesUseTheSlidersConversionAndRealTime) {
  Build();
  SaveGame::SetMusicVolume(0.5f);
  struct Case {
    float timeScale, dt;
  };
  // At scale 0 a fade driven by game time would not move at all, and at 4 it would take a quarter
  // of a second.
  for (const Case c : {Case{1.0f, 0.02f}, Case{0.0f, 0.05f}, Case{4.0f, 0.1f}}) {
    SCOPED_TRACE(c.timeScale);
    engine::Time::SetTimeScale(c.timeScale);
    music_->FadeOutMusic();
    RunUntil([&] { return !music_->fading(); }, 2.0, c.dt);
    // The floor of the one conversion, reached exactly.
    EXPECT_EQ(Level(), AudioController::VolumeToDecibels(0.0f));
    music_->FadeInMusic();
    const double took = RunUntil([&] { return !music_->fading(); }, 2.0, c.dt);
    // A fade can only end on a frame, so it may run over by up to one step.
    EXPECT_NEAR(took, 1.0, c.dt + 1e-3);
    // Exactly what the slider writes for the stored volume.
    EXPECT_EQ(Level(), AudioController::VolumeToDecibels(0.5f));
  }
  engine::Time::SetTimeScale(1.0f);
  // Halfway through a fade the linear volume is halfway.
  music_->FadeOutMusic();
  // From 0.5 down to 0 in one second, the volume is 0.25 after half a second. Each step of 0.02
  // moves it by 0.01, so the tolerance is two steps.
  RunUntil([&] { return false; }, 0.5, 0.02f);
  EXPECT_NEAR(AudioController::DecibelsToVolume(Level()), 0.25f, 0.02f);
}

TEST_F(MusicTest, ASliderMovedDuringAFadeInIsWhereItEnds) {
  Build();
  SaveGame::SetMusicVolume(0.5f);
  music_->FadeOutMusic();
  RunUntil([&] { return !music_->fading(); }, 2.0, 0.02f);
  music_->FadeInMusic();
  RunUntil([] { return false; }, 0.4, 0.02f);
  // Moved 0.4 seconds into the fade. A fade that had fixed its target at the start would end at
  // 0.5 instead of 0.2.
  AudioController::instance()->SetMusicVolume(0.2f);
  RunUntil([&] { return !music_->fading(); }, 2.0, 0.02f);
  EXPECT_EQ(Level(), AudioController::VolumeToDecibels(0.2f));
}

TEST_F(MusicTest, ANewFadeTakesOverFromWhereTheRunningOneIs) {
  Build();
  SaveGame::SetMusicVolume(1.0f);
  // A fade of 0.01 seconds is over within the single step below, so the fade-out starts from full
  // volume.
  music_->StartFade("musicVol", 0.01f, 1.0f);
  engine_->Step(0.02f);
  music_->FadeOutMusic();
  RunUntil([] { return false; }, 0.5, 0.02f);
  const float midway = Level();
  music_->FadeInMusic();
  // Rises steadily from there; the old fade-out no longer writes.
  float last = Level();
  // Starting the new fade must not itself make the level jump.
  EXPECT_NEAR(last, midway, 0.5f);
  while (music_->fading()) {
    engine_->Step(0.02f);
    // If the old fade-out were still writing, it would pull the level down on some frame.
    EXPECT_GE(Level(), last);
    last = Level();
  }
  EXPECT_EQ(Level(), 0.0f);
}

TEST_F(MusicTest, UnplayableTracksAreSkippedAndNothingPlayableMeansSilence) {
  Build();
  // Half a second is less than the fade-out needs. "one_fade" below lasts exactly as long as the
  // fade-out and is passed over too.
  MusicLibrary::Provide("short", Tone("short", 0.5f));
  MusicLibrary::Provide("empty", engine::AudioClip::FromSamples("empty", {}, 1, 1000));
  MusicLibrary::Provide("one_fade", Tone("one_fade", 1.0f));
  music_->_mainMenuMusics = {{"missing"}, {"short"}, {"empty"}, {"one_fade"}, {"menu_a"}};
  // Different seeds put the one playable track at different places in the queue, so the skipping
  // is tried after varying numbers of bad tracks.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    music_->OnSceneLoaded(MusicScene::Menu);
    EXPECT_EQ(music_->currentTrack(), "menu_a");
    EXPECT_TRUE(music_->scheduled());
  }

  struct Case {
    const char* what;
    std::vector<MusicTrack> list;
  };
  for (const Case& c : {Case{"empty list", {}}, Case{"nothing playable", {{"missing"}, {"short"}, {"empty"}}}}) {
    SCOPED_TRACE(c.what);
    // Starts a track first, so the silence checked below shows that the scene change stopped it.
    music_->OnSceneLoaded(MusicScene::Menu);
    music_->_gameMusics = c.list;
    music_->OnSceneLoaded(MusicScene::Game);
    EXPECT_EQ(music_->currentTrack(), "");
    EXPECT_FALSE(music_->scheduled());
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_TRUE(music_->_playList.empty());
    // Stays so, frame after frame, until the next scene event.
    RunUntil([] { return false; }, 3.0);
    EXPECT_EQ(music_->currentTrack(), "");
    // Shows that an earlier failure does not stick: the next scene event reads the list afresh.
    music_->_gameMusics = {{"game_b"}};
    music_->OnSceneLoaded(MusicScene::Game);
    EXPECT_EQ(music_->currentTrack(), "game_b");
  }
}

TEST_F(MusicTest, PausedMusicKeepsItsPlace) {
  Build();
  music_->OnSceneLoaded(MusicScene::Menu);
  const std::string track = music_->currentTrack();
  RunUntil([] { return false; }, 10.0);
  music_->PauseMusic();
  // Seventy seconds are more than the fifty the track has left, so a schedule that ran on the
  // clock instead of the play head would have moved on.
  RunUntil([] { return false; }, 70.0, 0.25f);
  EXPECT_EQ(music_->currentTrack(), track);
  EXPECT_FALSE(music_->fadeOutStarted());
  music_->UnpauseMusic();
  EXPECT_TRUE(Source().isPlaying());
  EXPECT_NEAR(Source().time(), 10.0f, 0.1f);
}

TEST_F(MusicTest, TheLevelHeardAfterAFadeInIsTheSlidersLevel) {
  auto device = engine::AudioDevice::OpenLoopback();
  if (!device) GTEST_SKIP() << "OpenAL loopback rendering is not available";
  Build(std::move(device));
  // Replaces the tones from Build with ones at 44100 Hz, since here the output itself is measured.
  MusicLibrary::Provide("menu_a", Tone("menu_a", 30.0f, 44100, 440.0f));
  MusicLibrary::Provide("menu_b", Tone("menu_b", 30.0f, 44100, 440.0f));
  auto rms = [&] {
    std::vector<float> buffer(2 * 4096);
    // These 2048 frames are overwritten by the next call. They give a gain change time to settle,
    // so that the 4096 stereo frames measured after them are steady.
    audio_->device().Render(buffer.data(), 2048);
    audio_->device().Render(buffer.data(), 4096);
    double sum = 0.0;
    for (float v : buffer) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(buffer.size()));
  };
  AudioController::instance()->SetMusicVolume(0.5f);
  music_->OnSceneLoaded(MusicScene::Menu);
  RunUntil([&] { return !music_->fading(); }, 2.0, 0.02f);
  engine_->Step(0.02f);
  const double afterFade = rms();
  // Writes the same volume again by the slider's own path, which gives the reference for what the
  // fade left behind.
  AudioController::instance()->SetMusicVolume(0.5f);
  engine_->Step(0.02f);
  const double fromSlider = rms();
  // Guards the division below: two silent readings would prove nothing.
  EXPECT_GT(fromSlider, 1e-3);
  EXPECT_NEAR(afterFade / fromSlider, 1.0, 0.02);
  music_->FadeOutMusic();
  RunUntil([&] { return !music_->fading(); }, 2.0, 0.02f);
  engine_->Step(0.02f);
  // A thousandth of the amplitude is 60 dB below the slider's level.
  EXPECT_LT(rms(), fromSlider * 1e-3);
}

}  // namespace

namespace {

// Steps until `done` holds, for at most `seconds` of wall-clock time: decodes run on their own.
template <class F>
bool StepUntilWallClock(engine::Engine& e, F done, double seconds) {
  // A background decode takes actual time, which the engine's fixed steps do not measure, so the
  // limit uses a steady clock.
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    // Running out of time returns false, so callers wrap this in ASSERT_TRUE and do not go on with
    // a track that has not started.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
    e.Step(0.016f);
    // Leaves the processor to the decoding between frames and keeps the loop from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

// The generated tracks, decoded off the frame: the call that starts a track returns before the
// decode is done, the track plays a few frames later, and a scene change meanwhile drops it.
TEST_F(MusicTest, TrackFilesDecodeOffTheFrameAndASceneChangeDropsADecodeUnderWay) {
  Build();
  MusicLibrary::Reset();  // the files, not the provided tones
  MusicLibrary::SetDirectory(std::filesystem::path(VC_BINARY_DIR) / "generated" / "music");
  // The music is made by the build, so a tree without it skips the test instead of failing it.
  if (MusicLibrary::FileFor("menu_drift").empty()) GTEST_SKIP() << "the generated music is missing";
  music_->_mainMenuMusics = {{"menu_drift"}, {"menu_harbour"}};
  music_->_gameMusics = {{"game_dust"}};

  music_->OnSceneLoaded(MusicScene::Menu);
  EXPECT_TRUE(music_->loading()) << "a three-minute file is not decoded within the call";
  EXPECT_FALSE(Source().isPlaying());
  ASSERT_TRUE(StepUntilWallClock(*engine_, [&] { return Source().isPlaying(); }, 30.0));
  EXPECT_FALSE(music_->loading());
  EXPECT_TRUE(music_->currentTrack() == "menu_drift" || music_->currentTrack() == "menu_harbour") << music_->currentTrack();
  EXPECT_TRUE(music_->scheduled());
  ASSERT_NE(Source().clip, nullptr);
  EXPECT_GT(Source().clip->length(), 60.0f);

  // Loading the game scene while its track decodes: the fade-out runs, the decode is dropped
  // and nothing starts until the game scene is active.
  music_->OnSceneLoaded(MusicScene::Menu);
  // If the decode were already finished, the scene change below would have nothing to drop, so the
  // test stops here.
  ASSERT_TRUE(music_->loading());
  music_->OnSceneLoading(MusicScene::Game);
  EXPECT_FALSE(music_->loading());
  // Gives a decode that is still running time to finish. Were its result still wanted, the twenty
  // steps below would pick it up and schedule the track.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int i = 0; i < 20; ++i) engine_->Step(0.016f);
  EXPECT_FALSE(music_->scheduled());
  music_->OnSceneLoaded(MusicScene::Game);
  ASSERT_TRUE(StepUntilWallClock(*engine_, [&] { return music_->scheduled(); }, 30.0));
  EXPECT_EQ(music_->currentTrack(), "game_dust");
}

// A track decoded ahead: during a track's last seconds the next one of the queue decodes, so
// when the first ends the second starts on that very frame, with no decode between them.
TEST_F(MusicTest, TheNextTrackIsDecodedAheadAndFollowsWithoutAGap) {
  Build();
  MusicLibrary::Reset();
  // The process id keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vc_music_ahead_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const char* name : {"short_a", "short_b"}) {
    // Three seconds at 22050 Hz are 66150 samples for each track.
    std::vector<float> samples(static_cast<size_t>(3 * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / 22050.0));
    const std::vector<uint8_t> ogg = vorbisenc::EncodeOggVorbis(samples, 1, 22050, 0.3f, 7);
    ASSERT_FALSE(ogg.empty());
    // The temporary stream closes with the statement, so the file is whole before the library is
    // pointed at the folder.
    std::ofstream(folder / (std::string(name) + ".ogg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  }
  MusicLibrary::SetDirectory(folder);
  music_->_mainMenuMusics = {{"short_a"}, {"short_b"}};
  music_->OnSceneLoaded(MusicScene::Menu);
  ASSERT_TRUE(StepUntilWallClock(*engine_, [&] { return music_->scheduled(); }, 20.0));
  const std::string first = music_->currentTrack();
  // The shuffle may start with either track, so the expected follower is worked out from the one
  // that is playing.
  const std::string second = first == "short_a" ? "short_b" : "short_a";
  // Three seconds is all "last seconds": the next one is on its way at once.
  engine_->Step(0.016f);
  EXPECT_EQ(music_->decodingAhead(), second);

  // Step until the first has ended: the frame that sees it end starts the second.
  ASSERT_TRUE(StepUntilWallClock(*engine_, [&] { return music_->currentTrack() != first; }, 20.0));
  EXPECT_EQ(music_->currentTrack(), second);
  EXPECT_TRUE(Source().isPlaying());
  EXPECT_FALSE(music_->loading());
  // The engine is taken down before its music files are deleted.
  engine_.reset();
  std::filesystem::remove_all(folder);
}
