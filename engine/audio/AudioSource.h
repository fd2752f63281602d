#pragma once
// A positional sound player on a scene object. It follows its object's transform (updated by
// the audio system at the end of every frame, and at once when it starts), sends to a mixer
// group, and plays one clip at a time plus a few overlapping one-shots.
#include <array>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool spatial = true;  // false: no panning or distance, as for music and clicks
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  MixerGroupId outputGroup = 0;
  bool playOnAwake = false;

  // Starts `clip` from the beginning (cutting off what it was playing).
  void Play();
  void Stop();  // also stops one-shots
  void Pause();
  void UnPause();
  bool isPlaying() const;  // the clip or any one-shot
  bool isPaused() const;
  float time() const;  // seconds into the clip

  // Plays `oneShot` over whatever is playing, at volume × volumeScale; a few may overlap.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  // Pushes position, gains and filter to the device. The audio system calls it every frame.
  void Sync();

  static constexpr size_t kMaxOneShots = 4;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  VoiceParams MakeParams(float volumeScale, bool looping) const;
  bool EnsureVoice();
  AudioDevice* device() const;

  VoiceId voice_;
  std::array<VoiceId, kMaxOneShots> oneShots_{};
  std::array<float, kMaxOneShots> oneShotScale_{};
  size_t nextOneShot_ = 0;
};

}  // namespace engine
