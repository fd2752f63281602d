#pragma once
// The engine system that owns the audio device and the mixer. At the end of every frame it
// moves the listener to its camera, pushes every source's pose and mixer levels to the device,
// and advances the null device's play heads.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
 public:
  // `device` none opens the default output (a null device when there is none).
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;

  // The system of the running engine, or none.
  static AudioSystem* Current();

  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return mixer_; }

  void EndOfFrame() override;
  // What EndOfFrame does, callable by tests that render between frames.
  void Update(float realDeltaSeconds);

  AudioListener* activeListener() const;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Register(AudioSource& s);
  void PushListener(AudioListener& l);
  void PopListener(AudioListener& l);

  std::unique_ptr<AudioDevice> device_;
  AudioMixer mixer_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace engine
