#pragma once
// Plays every sound effect of the game through a bounded set of positional sources, lends
// looping sources to long-lived objects (beams, the worm, creation brushes), keeps the mixer's
// volume channels in step with the player's settings and muffles effects as the camera zooms
// out.
//
// The source list: element 0 is the shared non-positional source of PlaySound and is made at
// creation when configuration did not supply it. Elements 1..29 are effect sources, each free,
// playing a one-shot, or lent (tagged "CapturedAudio"). Element 0 and lent sources are never
// picked, lent or stolen by RetrieveAudioSource; a lent source comes back only through
// ReleaseAudioSource or ResetSources.
//
// Volumes are linear in [0, 1] and become mixer levels as 20 × ln(volume) on every channel,
// music included, so the mute value 0.01 (about −92 dB) is silent everywhere. The music
// controller's fades must use VolumeToDecibels too.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"

namespace engine {
class AudioClip;
}

namespace Quillon::Audio {

class AudioController : public Quillon::Utilities::Singleton<AudioController> {
 public:
  // Others play sounds from their first frame on.
  static constexpr int executionOrder = -80;
  static constexpr size_t kMaxSources = 30;
  static constexpr float kMuteVolume = 0.01f;
  // Linear volumes are raised to this before the logarithm, so 0 gives a finite level.
  static constexpr float kMinimumVolume = 0.0001f;
  static constexpr const char* kCapturedTag = "CapturedAudio";
  static constexpr const char* kReleasedTag = "Untagged";

  // Scene configuration. The sources are made at creation when left empty.
  engine::Ref<engine::AudioSource> musicAudioSource;
  engine::Ref<engine::AudioSource> soundAudioSource;  // settings copied into every effect source
  engine::Ref<engine::AudioSource> _buttonAudio;
  engine::Ref<engine::SceneObject> _camera;  // captured on the first frame; distances are from it
  std::vector<engine::Ref<engine::AudioSource>> _soundEffectsSources;
  float _lowPassMinOrthoSize = 25.0f;
  float _lowPassMinFrequence = 4000.0f;
  float _lowPassMaxFrequence = 22000.0f;

  // The camera rig's largest orthographic size (its zoomRange.y), which it reports at creation.
  int cameraMaxZoom = 200;

  // Plays a clip once at a world position, if a source can be had.
  void PlaySound3D(const std::shared_ptr<engine::AudioClip>& clip, glm::vec3 position, float volume = 1.0f);
  // A sound by name from anywhere: heard when the scene has a controller and a source is free.
  // Every request is announced first, so tests and demos can follow the game's sounds.
  static void RequestSound3D(std::string_view clipName, glm::vec3 position, float volume = 1.0f);
  static inline engine::Event<std::string_view, glm::vec3, float> onSoundRequestedE;
  // The same by sound name (see AudioSoundBank); an unknown name plays nothing.
  void PlaySound3D(std::string_view clipName, glm::vec3 position, float volume = 1.0f);

  // Lends a looping source parented to `objectToParent`, already playing `clip` at volume 1;
  // empty when no source can be had. Give it back with ReleaseAudioSource.
  engine::Ref<engine::AudioSource> CaptureAudioSource(engine::SceneObject& objectToParent,
                                                      const std::shared_ptr<engine::AudioClip>& clip);
  engine::Ref<engine::AudioSource> CaptureAudioSource(engine::SceneObject& objectToParent, std::string_view clipName);
  void ReleaseAudioSource(engine::AudioSource* audioSource);
  void ReleaseAudioSource(const engine::Ref<engine::AudioSource>& audioSource) { ReleaseAudioSource(audioSource.get()); }
  // Takes back every effect source but element 0 (called at every scenario change).
  void ResetSources();

  // Without position, on element 0.
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, bool playSoundIfAudioNotPlaying);
  void PlayButtonSound();

  // The sound switch ("enableSound", 1 = on): off silences every channel through the master
  // level ("masterVol") and leaves the volumes as they were. A store that has never held it
  // reads as on, so a first start is not silent.
  static constexpr const char* kSoundEnabledKey = "enableSound";
  static constexpr const char* kMasterParameter = "masterVol";
  static bool SoundEnabled();
  void SetSoundEnabled(bool on);
  void ToggleSound() { SetSoundEnabled(!SoundEnabled()); }

  // Apply and store a linear volume.
  void SetSoundEffectsVolume(float volume);
  void SetMusicVolume(float volume);

  void UpdateLowPass(float orthoSize);

  // Index of a source usable for a sound at a 2D position, or −1. Never 0.
  int RetrieveAudioSource(glm::vec2 position);

  // 20 × ln(volume), volume clamped to [kMinimumVolume, 1]; a value that is not a number
  // counts as silence.
  static float VolumeToDecibels(float volume);
  // Its inverse, e^(level / 20), within [kMinimumVolume, 1].
  static float DecibelsToVolume(float level);

  engine::AudioMixer* mixer() const;
  engine::MixerGroupId sfxGroup() const { return sfxGroup_; }
  engine::MixerGroupId menuSfxGroup() const { return menuSfxGroup_; }
  engine::MixerGroupId musicGroup() const { return musicGroup_; }

  // Makes the groups Master → SFX (sfxVol, sfxLowPass), MenuSFX (menuSfxVol), Music (musicVol);
  // leaves a mixer that has them alone.
  static void SetUpMixer(engine::AudioMixer& mixer);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::AudioSource* MakeSource(const char* name, bool spatial, engine::MixerGroupId group);
  engine::AudioSource* MakeEffectSource();
  float CameraDistance(glm::vec2 p);
  glm::vec2 CameraPosition();
  static bool IsLent(const engine::AudioSource& s);

  engine::MixerGroupId sfxGroup_ = 0;
  engine::MixerGroupId menuSfxGroup_ = 0;
  engine::MixerGroupId musicGroup_ = 0;
};

}  // namespace Quillon::Audio
