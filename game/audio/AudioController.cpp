/*
 * Plays sounds through a bounded pool of sources and passes volume settings to the mixer.
 * Positional sounds and loans both go through RetrieveAudioSource, which finds, makes or steals an
 * entry of _soundEffectsSources; a tag on the source's object marks a loan until
 * ReleaseAudioSource takes it back. Awake has to set up the mixer groups and the template before
 * pool sources are made from them, and Start then applies the saved settings. Without an audio
 * system the mixer steps are skipped, while settings are still stored.
 */
#include "game/audio/AudioController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "game/settings/SaveGame.h"
#include "game/audio/AudioSoundBank.h"

namespace Quillon::Audio {

using engine::AudioSource;

namespace {
// Effect sources play at full level within this distance of the camera: everything on screen at
// the closest zoom (the camera 17.5 units above the plane), and half level at 80 units.
constexpr float kEffectMinDistance = 40.0f;
constexpr float kEffectMaxDistance = 400.0f;
}  // namespace

// The level is 20 times the natural logarithm of the volume: 1 gives 0 and 0.5 gives about -13.9.
// DecibelsToVolume undoes this with exp, so the two must change together.
float AudioController::VolumeToDecibels(float volume) {
  if (!(volume == volume)) volume = 0.0f;  // NaN
  return 20.0f * std::log(std::clamp(volume, kMinimumVolume, 1.0f));
}

float AudioController::DecibelsToVolume(float level) {
  if (!(level == level)) return kMinimumVolume;
  return std::clamp(std::exp(level / 20.0f), kMinimumVolume, 1.0f);
}

engine::AudioMixer* AudioController::mixer() const {
  engine::AudioSystem* s = engine::AudioSystem::Current();
  return s ? &s->mixer() : nullptr;
}

void AudioController::SetUpMixer(engine::AudioMixer& m) {
  float master = 0.0f;
  if (!m.GetFloat(kMasterParameter, master)) m.ExposeVolume(kMasterParameter, 0);
  // The SFX group doubles as the sign that the groups exist, so a later controller on the same
  // mixer does not add them twice.
  if (m.FindGroup("SFX") >= 0) return;
  const engine::MixerGroupId sfx = m.CreateGroup("SFX");
  // MenuSFX is a group of its own: SetSoundEffectsVolume sets it along with SFX, but the low pass
  // is exposed on SFX alone.
  const engine::MixerGroupId menu = m.CreateGroup("MenuSFX");
  const engine::MixerGroupId music = m.CreateGroup("Music");
  m.ExposeVolume("sfxVol", sfx);
  m.ExposeLowPass("sfxLowPass", sfx);
  m.ExposeVolume("menuSfxVol", menu);
  m.ExposeVolume("musicVol", music);
}

// Goes by the tag alone, so changing the tag elsewhere would put a lent source back up for reuse.
bool AudioController::IsLent(const AudioSource& s) { return s.CompareTag(kCapturedTag); }

AudioSource* AudioController::MakeSource(const char* name, bool spatial, engine::MixerGroupId group) {
  engine::SceneObject* o = engine::SceneObject::Create(name, sceneObject().scene());
  o->transform().SetParent(&transform(), false);
  auto* s = o->AddComponent<AudioSource>();
  s->spatial = spatial;
  s->outputGroup = group;
  s->minDistance = kEffectMinDistance;
  s->maxDistance = kEffectMaxDistance;
  return s;
}

AudioSource* AudioController::MakeEffectSource() {
  AudioSource* s = MakeSource("SoundEffect", true, sfxGroup_);
  // Copies the template's settings as they are now; later changes to it do not reach sources
  // already made.
  if (const AudioSource* t = soundAudioSource.get()) {
    s->volume = t->volume;
    s->pitch = t->pitch;
    s->spatial = t->spatial;
    s->minDistance = t->minDistance;
    s->maxDistance = t->maxDistance;
    s->outputGroup = t->outputGroup;
    s->mute = t->mute;
  }
  s->loop = false;
  return s;
}

void AudioController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  if (engine::AudioMixer* m = mixer()) {
    SetUpMixer(*m);
    sfxGroup_ = m->FindGroup("SFX");
    menuSfxGroup_ = m->FindGroup("MenuSFX");
    musicGroup_ = m->FindGroup("Music");
  }
  if (!soundAudioSource) {
    soundAudioSource = MakeSource("SoundTemplate", true, sfxGroup_);
    soundAudioSource->SetEnabled(false);  // a pattern, never played
  }
  if (!musicAudioSource) {
    musicAudioSource = MakeSource("Music", false, musicGroup_);
    musicAudioSource->loop = false;
  }
  if (!_buttonAudio) {
    _buttonAudio = MakeSource("ButtonAudio", false, menuSfxGroup_);
    _buttonAudio->clip = AudioSoundBank::Get("ui_click");
  }
  // Element 0 is the shared, non-positional source of PlaySound.
  if (_soundEffectsSources.empty() || !_soundEffectsSources[0]) {
    AudioSource* shared = MakeEffectSource();
    shared->sceneObject().SetName("SharedSound");
    shared->spatial = false;
    if (_soundEffectsSources.empty())
      _soundEffectsSources.emplace_back(shared);
    else
      _soundEffectsSources[0] = shared;
  }
  if (_soundEffectsSources.size() > kMaxSources) _soundEffectsSources.resize(kMaxSources);
}

void AudioController::Start() {
  if (!_camera)
    if (engine::AudioSystem* s = engine::AudioSystem::Current())
      if (engine::AudioListener* l = s->activeListener()) _camera = &l->sceneObject();
  SetSoundEffectsVolume(SaveGame::GetSfxVolume());
  SetMusicVolume(SaveGame::GetMusicVolume());
  engine::Preferences& prefs = engine::Preferences::Shared();
  // Writing the default first makes SetSoundEnabled see no change, so a first start does not save
  // the preferences here.
  if (!prefs.HasKey(kSoundEnabledKey)) prefs.SetInt(kSoundEnabledKey, 1);
  SetSoundEnabled(SoundEnabled());
}

bool AudioController::SoundEnabled() {
  const engine::Preferences& prefs = engine::Preferences::Shared();
  return !prefs.HasKey(kSoundEnabledKey) || prefs.GetInt(kSoundEnabledKey, 0) == 1;
}

void AudioController::SetSoundEnabled(bool on) {
  // Switching off only lowers the master level; the sources are not stopped, so those still
  // running are heard again once it is switched on.
  if (engine::AudioMixer* m = mixer()) m->SetFloat(kMasterParameter, on ? 0.0f : VolumeToDecibels(kMinimumVolume));
  engine::Preferences& prefs = engine::Preferences::Shared();
  // Compared before SetInt, which would otherwise hide the change.
  const bool changed = !prefs.HasKey(kSoundEnabledKey) || prefs.GetInt(kSoundEnabledKey, 0) != (on ? 1 : 0);
  prefs.SetInt(kSoundEnabledKey, on ? 1 : 0);
  if (changed && !prefs.Save()) engine::Log::Warn("the sound switch was not saved");
}


glm::vec2 AudioController::CameraPosition() {
  // The camera lives in the game scene and may be gone after a scene change: follow the listener.
  if (!_camera)
    if (engine::AudioSystem* s = engine::AudioSystem::Current())
      if (engine::AudioListener* l = s->activeListener()) _camera = &l->sceneObject();
  if (engine::SceneObject* c = _camera.get()) return glm::vec2(c->transform().position());
  return glm::vec2(0.0f);
}

float AudioController::CameraDistance(glm::vec2 p) { return glm::distance(CameraPosition(), p); }

// Gives the index of a usable source, or -1 when the sound should be dropped. The index holds only
// until the next call, which may erase entries and shift the ones behind them.
int AudioController::RetrieveAudioSource(glm::vec2 position) {
  // 1. The most recently made free source; destroyed entries (lost with a borrower) drop out.
  for (int i = static_cast<int>(_soundEffectsSources.size()) - 1; i >= 1; --i) {
    AudioSource* s = _soundEffectsSources[static_cast<size_t>(i)].get();
    if (!s) {
      // Erasing at i moves only entries already visited, since the walk runs downwards.
      _soundEffectsSources.erase(_soundEffectsSources.begin() + i);
      continue;
    }
    if (!IsLent(*s) && !s->isPlaying()) return i;
  }
  // 2. Room for one more.
  if (_soundEffectsSources.size() < kMaxSources) {
    _soundEffectsSources.emplace_back(MakeEffectSource());
    return static_cast<int>(_soundEffectsSources.size()) - 1;
  }
  // 3. Steal the farthest one-shot, if it is farther than the new sound. Element 0, lent and
  //    looping sources are never candidates.
  int best = -1;
  float bestDistance = -1.0f;
  for (size_t i = 1; i < _soundEffectsSources.size(); ++i) {
    AudioSource* s = _soundEffectsSources[i].get();
    if (!s || IsLent(*s) || s->loop) continue;
    const float d = CameraDistance(glm::vec2(s->transform().position()));
    if (d > bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  // With the farthest one-shot at 60 units from the camera, a new sound at 25 takes its source,
  // while one at 90 gives -1 and is not played.
  if (best >= 1 && bestDistance > CameraDistance(position)) return best;
  return -1;
}

void AudioController::PlaySound3D(const std::shared_ptr<engine::AudioClip>& clip, glm::vec3 position, float volume) {
  if (!clip) return;
  const int index = RetrieveAudioSource(glm::vec2(position));
  if (index < 0) return;
  AudioSource* s = _soundEffectsSources[static_cast<size_t>(index)].get();
  s->SetEnabled(true);
  s->transform().SetPosition(position);
  s->clip = clip;
  s->volume = volume;
  s->Play();
}

// Listeners are told before playback and even when no controller exists, so they also hear of
// requests the pool then drops.
void AudioController::RequestSound3D(std::string_view clipName, glm::vec3 position, float volume) {
  if (onSoundRequestedE.HasListeners()) onSoundRequestedE.Raise(clipName, position, volume);
  if (instanceExists()) instance()->PlaySound3D(clipName, position, volume);
}

void AudioController::PlaySound3D(std::string_view clipName, glm::vec3 position, float volume) {
  PlaySound3D(AudioSoundBank::Get(clipName), position, volume);
}

// Lends a looping source that rides on the given object until ReleaseAudioSource; the Ref is empty
// when no source can be had. If the object is destroyed with the source on it, RetrieveAudioSource
// or ResetSources removes the dead entry.
engine::Ref<AudioSource> AudioController::CaptureAudioSource(engine::SceneObject& objectToParent,
                                                             const std::shared_ptr<engine::AudioClip>& clip) {
  const glm::vec3 at = objectToParent.transform().position();
  const int index = RetrieveAudioSource(glm::vec2(at));
  if (index < 0) return {};
  AudioSource* s = _soundEffectsSources[static_cast<size_t>(index)].get();
  s->SetEnabled(true);
  s->sceneObject().SetTag(kCapturedTag);
  s->transform().SetPosition(at);
  s->transform().SetParent(&objectToParent.transform());
  s->clip = clip;
  s->volume = 1.0f;
  s->loop = true;
  s->Play();
  return s;
}

engine::Ref<AudioSource> AudioController::CaptureAudioSource(engine::SceneObject& objectToParent,
                                                             std::string_view clipName) {
  return CaptureAudioSource(objectToParent, AudioSoundBank::Get(clipName));
}

void AudioController::ReleaseAudioSource(AudioSource* s) {
  if (!s) return;
  // Element 0 is never lent; anything not ours is not taken.
  const bool ours = std::any_of(_soundEffectsSources.begin() + 1, _soundEffectsSources.end(),
                                [&](const engine::Ref<AudioSource>& r) { return r.get() == s; });
  if (!ours) return;
  // From here IsLent is false, so the source can be handed out again, though a borrower's old Ref
  // still points at it.
  s->sceneObject().SetTag(kReleasedTag);
  s->transform().SetParent(&transform());
  s->volume = 1.0f;
  // PlaySound3D sets neither pitch nor loop, so both must be put back here: a loop left on would
  // repeat the next one-shot and keep it from being stolen.
  s->pitch = 1.0f;
  s->loop = false;
  s->Stop();
  s->SetEnabled(true);
}

// Stops the pooled sources whether lent or not, because ReleaseAudioSource checks only that a
// source belongs to the pool. Element 0 is left alone.
void AudioController::ResetSources() {
  for (int i = static_cast<int>(_soundEffectsSources.size()) - 1; i >= 1; --i) {
    AudioSource* s = _soundEffectsSources[static_cast<size_t>(i)].get();
    if (!s)
      _soundEffectsSources.erase(_soundEffectsSources.begin() + i);
    else
      ReleaseAudioSource(s);
  }
}

void AudioController::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                bool playSoundIfAudioNotPlaying) {
  if (_soundEffectsSources.empty()) return;
  AudioSource* shared = _soundEffectsSources[0].get();
  if (!shared || !clip) return;
  // With playSoundIfAudioNotPlaying set, a sound still running on the shared source suppresses the
  // new one.
  if (playSoundIfAudioNotPlaying && shared->isPlaying()) return;
  shared->PlayOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
}

void AudioController::PlayButtonSound() {
  if (AudioSource* b = _buttonAudio.get()) b->Play();
}

void AudioController::SetSoundEffectsVolume(float volume) {
  // The mixer gets the converted level but SaveGame gets the plain volume, which is the form Start
  // passes back in.
  const float v = SaveGame::SanitiseVolume(volume, SaveGame::kDefaultSfxVolume);
  const float level = VolumeToDecibels(v);
  if (engine::AudioMixer* m = mixer()) {
    m->SetFloat("sfxVol", level);
    m->SetFloat("menuSfxVol", level);
  }
  SaveGame::SetSfxVolume(v);
}

void AudioController::SetMusicVolume(float volume) {
  const float v = SaveGame::SanitiseVolume(volume, SaveGame::kDefaultMusicVolume);
  if (engine::AudioMixer* m = mixer()) m->SetFloat("musicVol", VolumeToDecibels(v));
  SaveGame::SetMusicVolume(v);
}

void AudioController::UpdateLowPass(float orthoSize) {
  engine::AudioMixer* m = mixer();
  if (!m) return;
  if (orthoSize <= _lowPassMinOrthoSize) {
    m->SetFloat("sfxLowPass", _lowPassMaxFrequence);
    return;
  }
  const int half = cameraMaxZoom / 2;
  // The size the camera shows now, which eases towards the one asked for.
  const engine::Camera* cam = engine::Camera::main();
  const float size = cam ? cam->orthographicSize : orthoSize;
  // t runs from 0 at size 0 to 1 at half of cameraMaxZoom. With cameraMaxZoom 100 and size 25,
  // half is 50 and t is 0.5, midway between the two frequencies. A half of 0 cannot be divided by,
  // so it counts as fully zoomed out.
  const float t = half > 0 ? std::clamp(std::max(size / static_cast<float>(half), 0.0f), 0.0f, 1.0f) : 1.0f;
  m->SetFloat("sfxLowPass", _lowPassMaxFrequence + t * (_lowPassMinFrequence - _lowPassMaxFrequence));
}

}  // namespace Quillon::Audio
