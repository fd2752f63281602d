#pragma once
// Background music: one shuffled play list for the menu and one for the game, played through
// the sound controller's music source. Every track fades in, fades out over its last
// `_fadeTimer` seconds and hands over to the next one at its end; a scene change fades out and
// the new scene's list starts once that scene is active.
//
// Track changes follow the music source's own play head, so a long frame never leaves a gap or
// a fade-out after the end. Fades run on real time, whatever the game speed, and convert
// through AudioController::VolumeToDecibels, the conversion the music slider uses: a fade-in
// ends exactly at the slider's level and a fade to nothing at that conversion's floor. One fade
// runs at a time; a new one takes over from the level the last one reached.
//
// Tracks that cannot be played (no clip, or one no longer than a fade) are skipped with a line
// in the log; when none of the scene's list can be played the music stays silent until the
// next scene event.
//
// A track's file is decoded on a thread of its own and starts on the first frame after the
// decode is done, so starting a track never stalls a frame; a clip already in memory starts at
// once. The next track of the queue is decoded ahead during the last `kDecodeAhead` seconds of
// the current one, so it follows without a gap.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/audio/MusicTrack.h"
#include "game/foundation/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Quillon::Audio {

// The scene a play list belongs to; the flow tells the controller which one is loading or
// active.
enum class MusicScene { Menu, Game, Other };

class MusicController : public Utilities::Singleton<MusicController> {
 public:
  // After the sound controller, whose music source it plays on.
  static constexpr int executionOrder = -70;
  static constexpr const char* kMusicParameter = "musicVol";
  static constexpr float kDecodeAhead = 15.0f;

  std::vector<MusicTrack> _mainMenuMusics;
  std::vector<MusicTrack> _gameMusics;
  float _fadeTimer = 1.0f;
  bool _playMainMenuMusicsOnLoad = false;
  // Off decodes on the calling frame (benchmarks compare the two).
  bool decodeInBackground = true;

  std::deque<MusicTrack> _playList;
  std::vector<int> _indexList;

  void OnSceneLoaded(MusicScene sceneName);
  void OnSceneLoading(MusicScene sceneName);

  void PlayMusic();
  void AddScenePlayList(MusicScene sceneName);
  void AddPlayList(const std::vector<MusicTrack>& playList);
  void AddRandomPlayList(const std::vector<MusicTrack>& playList);

  void FadeInMusic();
  void FadeOutMusic();
  // Fades the mixer parameter from its current level to `targetVolume` (linear) over
  // `duration` seconds of real time, replacing a fade still running.
  void StartFade(std::string exposedParam, float duration, float targetVolume);

  void PauseMusic();
  void UnpauseMusic();

  // Drops the pending fade-out and next track of the current one.
  void CancelSchedule();

  // What is going on, for the interface and tests.
  bool scheduled() const { return scheduled_; }
  bool fadeOutStarted() const { return fadeOutStarted_; }
  bool fading() const { return fade_.active; }
  // A track is being decoded and will start once it is ready.
  bool loading() const { return decode_.busy(); }
  // The track decoded ahead of its turn, or empty.
  const std::string& decodingAhead() const { return ahead_.track(); }
  const std::string& currentTrack() const { return currentTrack_; }
  MusicScene scene() const { return scene_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct Fade {
    bool active = false;
    std::string parameter;
    float duration = 0.0f;
    double startRealtime = 0.0;
    float startVolume = 0.0f;
    float targetVolume = 0.0f;
    // A fade-in keeps aiming at the stored volume, so a slider moved meanwhile is where it ends.
    bool toStoredVolume = false;
  };

  engine::AudioSource* Source() const;
  void StepFade();
  void StopMusic();
  // Works through the queue until a track plays, a decode is under way or nothing is left.
  void ContinuePlayMusic();
  void StartTrack(std::shared_ptr<engine::AudioClip> clip, const std::string& trackName);
  void OnDestroy() override;

  Fade fade_;
  MusicDecode decode_;
  MusicDecode ahead_;
  // Whether this round of PlayMusic has already shuffled the list again, so a list with nothing
  // playable ends instead of spinning.
  bool refilled_ = false;
  bool scheduled_ = false;
  bool fadeOutStarted_ = false;
  float trackLength_ = 0.0f;
  std::string currentTrack_;
  MusicScene scene_ = MusicScene::Menu;
};

}  // namespace Quillon::Audio
