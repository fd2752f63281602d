#pragma once
// The sound output: OpenAL Soft when a device opens, a null device otherwise, and a loopback
// device that renders synchronously into a caller's buffer (tests, offline renders).
// Components never hold AL objects; they hold VoiceIds into the device that owns them.
//
// The null device keeps every voice's state on the CPU and advances play heads with real
// time, so game logic that asks "is this source still playing" behaves the same with or
// without sound hardware.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;

struct VoiceId {
  uint32_t index = 0;  // 0 is never used
  uint32_t generation = 0;
  friend bool operator==(VoiceId, VoiceId) = default;
  explicit operator bool() const { return index != 0; }
};

enum class VoiceState { Stopped, Playing, Paused };

// Everything about a voice that the mixer and the source's transform decide each frame.
struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = true;
  glm::vec3 position{0.0f};  // world, game axes (z into the screen)
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float lowPassGainHF = 1.0f;  // EFX direct-path high-frequency gain; 1 is no filter
  friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioDevice {
 public:
  enum class Kind { Null, OpenAL, Loopback };

  // The default output device; a machine without one gets a null device and one log line.
  static std::unique_ptr<AudioDevice> OpenDefault();
  static std::unique_ptr<AudioDevice> OpenNull();
  // Stereo float output at `frequency`; none when OpenAL lacks ALC_SOFT_loopback.
  static std::unique_ptr<AudioDevice> OpenLoopback(int frequency = 44100);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Kind kind() const { return kind_; }
  bool silent() const { return kind_ == Kind::Null; }
  bool hasLowPass() const { return kind_ == Kind::Null || efx_; }
  int frequency() const { return frequency_; }

  VoiceId CreateVoice();
  void DestroyVoice(VoiceId id);
  bool IsValid(VoiceId id) const;

  // Setting a clip stops the voice.
  void SetClip(VoiceId id, std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip(VoiceId id) const;
  void SetParams(VoiceId id, const VoiceParams& params);
  const VoiceParams& params(VoiceId id) const;

  void Play(VoiceId id);  // from the start
  void Stop(VoiceId id);
  void Pause(VoiceId id);
  void Resume(VoiceId id);
  VoiceState State(VoiceId id) const;
  float PlaybackSeconds(VoiceId id) const;

  // Listener pose in game axes; `forward` is the view direction (+z for a camera looking in).
  void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

  // Sideways angles are scaled by this before panning. OpenAL pans a source hard to one side
  // from about 55 degrees off centre, and a top-down camera sees the screen's edges at 60 to
  // 70 degrees; narrowed, an explosion at the edge still leans clearly but reaches both ears.
  static constexpr float kPanNarrowing = 0.45f;

  // Moves the null device's play heads on; the other kinds are paced by OpenAL.
  void Advance(float seconds);

  // Loopback only: renders `frames` stereo frames (2 floats each) into `out`. False otherwise.
  bool Render(float* out, int frames);

  size_t voiceCount() const;

  // Called when a clip dies so every live device can free its copy.
  static void ForgetClip(uint64_t serial);

 private:
  struct Voice {
    uint32_t generation = 1;
    bool used = false;
    unsigned source = 0;  // AL source
    unsigned filter = 0;  // AL low-pass filter
    std::shared_ptr<AudioClip> clip;
    VoiceParams params;
    bool paramsApplied = false;
    // Null device.
    VoiceState state = VoiceState::Stopped;
    double playhead = 0.0;
  };

  explicit AudioDevice(Kind kind);
  bool InitContext(void* device, const int* attributes);
  void MakeCurrent() const;
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  unsigned BufferFor(const AudioClip& clip);
  void ApplyParams(Voice& v);
  void ApplyPosition(Voice& v);
  void DropBuffer(uint64_t serial);

  Kind kind_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool efx_ = false;
  int frequency_ = 44100;
  glm::vec3 listenerPosition_{0.0f};
  glm::vec3 listenerForward_{0.0f, 0.0f, 1.0f};
  glm::vec3 listenerUp_{0.0f, 1.0f, 0.0f};
  std::vector<Voice> voices_{1};  // slot 0 unused
  std::vector<uint32_t> free_;
  std::unordered_map<uint64_t, unsigned> buffers_;
};

}  // namespace engine
