/*
 * Runs the background music as state that Update advances each frame. A scene event fills a
 * shuffled queue; PlayMusic takes its front track, has it decoded and hands the clip to
 * StartTrack, which plays it and raises `scheduled_`. While that flag is set, Update follows the
 * source's play head to decode the next track early and to begin the fade-out. The fade is
 * separate state, so it goes on when the schedule is cancelled.
 */
#include "game/audio/MusicController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/audio/AudioController.h"
#include "game/settings/SaveGame.h"

namespace Quillon::Audio {

void MusicController::Awake() {
  Singleton::Awake();
}

void MusicController::Start() {
  if (_playMainMenuMusicsOnLoad) OnSceneLoaded(MusicScene::Menu);
}

engine::AudioSource* MusicController::Source() const {
  AudioController* audio = AudioController::instance();
  return audio ? audio->musicAudioSource.get() : nullptr;
}

void MusicController::OnSceneLoaded(MusicScene sceneName) {
  CancelSchedule();
  scene_ = sceneName;
  AddScenePlayList(sceneName);
  PlayMusic();
}

// With the schedule gone the current track only fades: it plays on at the floor level and Update
// starts no successor.
void MusicController::OnSceneLoading(MusicScene) {
  CancelSchedule();
  FadeOutMusic();
}

void MusicController::CancelSchedule() {
  decode_.Drop();
  ahead_.Drop();
  scheduled_ = false;
  fadeOutStarted_ = false;
}

void MusicController::AddScenePlayList(MusicScene sceneName) {
  if (sceneName == MusicScene::Menu)
    AddPlayList(_mainMenuMusics);
  else if (sceneName == MusicScene::Game)
    AddPlayList(_gameMusics);
}

void MusicController::AddPlayList(const std::vector<MusicTrack>& playList) {
  _playList.clear();
  AddRandomPlayList(playList);
}

// Draws without replacement, so each track is queued once per round. For 3 tracks the indices
// start as 0, 1, 2; drawing position 1 queues track 1 and leaves 0, 2 for the next draw from
// Range(0, 2).
void MusicController::AddRandomPlayList(const std::vector<MusicTrack>& playList) {
  const int n = static_cast<int>(playList.size());
  _indexList.clear();
  for (int i = 0; i < n; ++i) _indexList.push_back(i);
  for (int i = 0; i < n; ++i) {
    const int p = engine::Random::Range(0, static_cast<int>(_indexList.size()));
    _playList.push_back(playList[static_cast<size_t>(_indexList[static_cast<size_t>(p)])]);
    _indexList.erase(_indexList.begin() + p);
  }
}

void MusicController::StopMusic() {
  CancelSchedule();
  decode_.Drop();
  currentTrack_.clear();
  if (engine::AudioSource* s = Source()) {
    s->Stop();
    s->clip.reset();
  }
}

void MusicController::PlayMusic() {
  if (!Source()) return;
  // A track still decoding is dropped: this call asks for the next one.
  decode_.Drop();
  refilled_ = false;
  ContinuePlayMusic();
}

void MusicController::ContinuePlayMusic() {
  // Each track of the queue and of one fresh shuffle is tried at most once.
  for (;;) {
    // Update comes back here with a decode under way; then the queue is left alone and only the
    // result is checked.
    if (!decode_.busy()) {
      if (_playList.empty()) {
        if (refilled_) break;
        AddScenePlayList(scene_);
        refilled_ = true;
        if (_playList.empty()) break;
      }
      MusicTrack track = std::move(_playList.front());
      _playList.pop_front();
      // An early decode is adopted as it stands, finished or not, but only when its name matches;
      // otherwise it is dropped below.
      if (ahead_.busy() && ahead_.track() == track.trackName)
        decode_.TakeOver(ahead_);
      else
        decode_.Start(std::move(track.trackName), decodeInBackground);
      ahead_.Drop();
    }
    const std::string trackName = decode_.track();
    std::shared_ptr<engine::AudioClip> clip;
    if (!decode_.Take(clip)) return;  // still decoding: Update looks again next frame
    if (!clip) {
      engine::Log::Warn("Music track 'Music/{}' has no clip; skipped", trackName);
      continue;
    }
    // Written as a negated `>` so that a length that is not a number is skipped too. A clip
    // exactly as long as the fade would begin fading out at 0 s, on top of its fade-in.
    if (!(clip->length() > _fadeTimer)) {
      engine::Log::Warn("Music track 'Music/{}' lasts {:.2f} s, no longer than its {:.2f} s fade; skipped", trackName,
                        clip->length(), _fadeTimer);
      continue;
    }
    StartTrack(std::move(clip), trackName);
    return;
  }
  engine::Log::Warn("No playable music for this scene; silent until the next scene change");
  StopMusic();
}

void MusicController::StartTrack(std::shared_ptr<engine::AudioClip> clip, const std::string& trackName) {
  engine::AudioSource* source = Source();
  if (!source) return;
  engine::Log::Debug("track loaded {} ({:.1f} s, {} Hz, {} channels)", clip->name(), clip->length(), clip->frequency(),
                     clip->channels());
  // Read before the clip is moved into the source; Update times the early decode and the fade-out
  // by it.
  trackLength_ = clip->length();
  currentTrack_ = trackName;
  source->clip = std::move(clip);
  source->loop = false;
  source->Play();
  FadeInMusic();
  scheduled_ = true;
  fadeOutStarted_ = false;
}

void MusicController::OnDestroy() {
  decode_.Drop();
  ahead_.Drop();
  Singleton::OnDestroy();
}

void MusicController::FadeInMusic() {
  StartFade(kMusicParameter, _fadeTimer, SaveGame::GetMusicVolume());
  // Set after StartFade, which clears it. From then on StepFade rereads the saved volume at each
  // step.
  fade_.toStoredVolume = true;
}

void MusicController::FadeOutMusic() { StartFade(kMusicParameter, _fadeTimer, 0.0f); }

// Interpolates linear volume, not decibels. In a fade from 1 to 0 over 1 s the target is raised to
// 0.0001; at 0.5 s the volume is about 0.5, written as about −13.9 dB. An unknown parameter or
// absent mixer leaves a running fade untouched.
void MusicController::StartFade(std::string exposedParam, float duration, float targetVolume) {
  AudioController* audio = AudioController::instance();
  engine::AudioMixer* mixer = audio ? audio->mixer() : nullptr;
  float level = 0.0f;
  if (!mixer || !mixer->GetFloat(exposedParam, level)) return;
  fade_.active = true;
  fade_.toStoredVolume = false;
  fade_.parameter = std::move(exposedParam);
  fade_.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  fade_.startRealtime = engine::Time::realtimeAsDouble();
  fade_.startVolume = AudioController::DecibelsToVolume(level);
  fade_.targetVolume = std::clamp(std::isfinite(targetVolume) ? targetVolume : 0.0f, AudioController::kMinimumVolume,
                                  1.0f);
  // Writes the first value at once, so a zero duration completes within this call.
  StepFade();
}

void MusicController::StepFade() {
  if (!fade_.active) return;
  AudioController* audio = AudioController::instance();
  engine::AudioMixer* mixer = audio ? audio->mixer() : nullptr;
  if (!mixer) {
    fade_.active = false;
    return;
  }
  if (fade_.toStoredVolume)
    fade_.targetVolume = std::max(SaveGame::GetMusicVolume(), AudioController::kMinimumVolume);
  const double elapsed = engine::Time::realtimeAsDouble() - fade_.startRealtime;
  const float t = fade_.duration > 0.0f ? std::clamp(static_cast<float>(elapsed / fade_.duration), 0.0f, 1.0f) : 1.0f;
  // The last step writes the target itself, not a sum that may miss it by a rounding.
  const float volume = t >= 1.0f ? fade_.targetVolume : fade_.startVolume + t * (fade_.targetVolume - fade_.startVolume);
  mixer->SetFloat(fade_.parameter, AudioController::VolumeToDecibels(volume));
  if (t >= 1.0f) fade_.active = false;
}

void MusicController::Update() {
  StepFade();
  if (decode_.busy()) ContinuePlayMusic();
  if (!scheduled_) return;
  engine::AudioSource* s = Source();
  if (!s) {
    CancelSchedule();
    return;
  }
  // A paused source must not be taken for one that has ended. The fade was stepped above, so it
  // runs on during a pause.
  if (s->isPaused()) return;
  const bool ended = !s->isPlaying();
  // A 180 s track starts this at 165 s, and only once, since `ahead_` stays busy until it is taken
  // over or dropped. With an empty queue nothing is decoded early, because the list is shuffled
  // again only when a track is needed.
  if (!ended && decodeInBackground && !ahead_.busy() && !_playList.empty() &&
      s->time() >= trackLength_ - kDecodeAhead)
    ahead_.Start(_playList.front().trackName, true);
  // `ended` catches a frame long enough to jump over the whole fade window.
  if (!fadeOutStarted_ && (ended || s->time() >= trackLength_ - _fadeTimer)) {
    fadeOutStarted_ = true;
    FadeOutMusic();
  }
  if (ended) PlayMusic();
}

void MusicController::PauseMusic() {
  if (engine::AudioSource* s = Source())
    if (s->isPlaying()) s->Pause();
}

void MusicController::UnpauseMusic() {
  if (engine::AudioSource* s = Source()) s->UnPause();
}

}  // namespace Quillon::Audio
