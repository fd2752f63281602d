/*
 * Plays clips through voices, slots that callers address by index and generation. On a device with
 * an OpenAL context a voice drives an AL source, and its clip's samples sit in an AL buffer shared
 * through the clip's serial. On the null device the same calls change only the voice's stored
 * state, and Advance moves the play heads. AL calls act on whichever context is current, hence the
 * MakeCurrent before them. SetClip and SetParams prepare a voice and Play starts it; SetListener
 * places the spatial voices anew.
 */
#include "engine/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Never destroyed: clips held by other statics die at exit, after this would have.
std::vector<AudioDevice*>& LiveDevices() {
  static auto* devices = new std::vector<AudioDevice*>();
  return *devices;
}
// Remembers whose context is current, so MakeCurrent can skip the switch when nothing changed.
const AudioDevice* currentContextOwner = nullptr;

// Stand behind clip() and params(), which return references and need something lasting to refer to
// when the id is stale.
const std::shared_ptr<AudioClip> kNoClip;
const VoiceParams kNoParams;

}  // namespace

AudioDevice::AudioDevice(Kind kind) : kind_(kind) { LiveDevices().push_back(this); }

AudioDevice::~AudioDevice() {
  // Leaves the list first: releasing a clip below may run ForgetClip, which must not visit a
  // device that is being torn down.
  std::erase(LiveDevices(), this);
  if (context_) {
    MakeCurrent();
    for (Voice& v : voices_) {
      if (v.source) {
        alSourceStop(v.source);
        // Detached before the buffers are deleted further down, since OpenAL refuses to delete a
        // buffer that a source still holds.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
      }
      if (v.filter) alDeleteFilters(1, &v.filter);
      v.clip.reset();
    }
    for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    buffers_.clear();
    // A context must not be current when it is destroyed, and it must be gone before its device
    // can close. Clearing the owner keeps a later device at the same address from being taken for
    // the current one.
    alcMakeContextCurrent(nullptr);
    currentContextOwner = nullptr;
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

std::unique_ptr<AudioDevice> AudioDevice::OpenNull() { return std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Null)); }

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault() {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    Log::Warn("No sound device could be opened; the game runs silently");
    return OpenNull();
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice(Kind::OpenAL));
  // Set before InitContext, so that if the context fails, the destructor still closes the device.
  d->device_ = dev;
  if (!d->InitContext(dev, nullptr)) {
    Log::Warn("The sound device would not start; the game runs silently");
    return OpenNull();
  }
  // The device picks its own rate; if it reports none, the default in frequency_ stands.
  ALCint freq = 0;
  alcGetIntegerv(dev, ALC_FREQUENCY, 1, &freq);
  if (freq > 0) d->frequency_ = freq;
  return d;
}

// Unlike OpenDefault this gives null on failure, not a silent device, so the caller must check.
std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int frequency) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::Warn("OpenAL has no loopback rendering");
    return nullptr;
  }
  ALCdevice* dev = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!dev) {
    Log::Warn("The loopback sound device would not open");
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice(Kind::Loopback));
  d->device_ = dev;
  d->frequency_ = frequency;
  if (!alcIsRenderFormatSupportedSOFT(dev, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    Log::Warn("The loopback sound device cannot render stereo float at {} Hz", frequency);
    return nullptr;
  }
  // A list of key and value pairs ended by 0. HRTF is turned off, so the output is plain stereo
  // panning.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
  if (!d->InitContext(dev, attrs)) return nullptr;
  return d;
}

// Takes the device as a void pointer to keep AL types out of the header. On failure context_ stays
// null, and the destructor then skips the AL clean-up.
bool AudioDevice::InitContext(void* device, const int* attributes) {
  auto* dev = static_cast<ALCdevice*>(device);
  ALCcontext* ctx = alcCreateContext(dev, attributes);
  if (!ctx) return false;
  context_ = ctx;
  MakeCurrent();
  efx_ = alcIsExtensionPresent(dev, "ALC_EXT_EFX") == ALC_TRUE;
  // Sources set their own reference and maximum distances; beyond the maximum the level holds.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

void AudioDevice::MakeCurrent() const {
  if (!context_ || currentContextOwner == this) return;
  alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
  currentContextOwner = this;
}

// An id is good only while its slot is in use and the generations match. If voice {3, 1} is
// destroyed, slot 3 moves to generation 2, so the old id finds nothing even after the slot is
// handed out again as {3, 2}. The pointer lasts only until CreateVoice grows the vector.
AudioDevice::Voice* AudioDevice::Find(VoiceId id) {
  if (id.index == 0 || id.index >= voices_.size()) return nullptr;
  Voice& v = voices_[id.index];
  return v.used && v.generation == id.generation ? &v : nullptr;
}
const AudioDevice::Voice* AudioDevice::Find(VoiceId id) const { return const_cast<AudioDevice*>(this)->Find(id); }

bool AudioDevice::IsValid(VoiceId id) const { return Find(id) != nullptr; }

// Counts the voices that exist, whether or not they are sounding.
size_t AudioDevice::voiceCount() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

VoiceId AudioDevice::CreateVoice() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  v.used = true;
  v.state = VoiceState::Stopped;
  v.playhead = 0.0;
  v.params = VoiceParams{};
  // Makes the first SetParams go through even when its values equal the defaults.
  v.paramsApplied = false;
  if (context_) {
    MakeCurrent();
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) v.source = 0;  // out of hardware sources: this voice stays silent
    if (efx_ && v.source) {
      alGenFilters(1, &v.filter);
      alFilteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    ApplyParams(v);
  }
  return VoiceId{index, v.generation};
}

// A stale or empty id is ignored. Raising the generation voids every copy of the id before the
// slot goes back on the free list.
void AudioDevice::DestroyVoice(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  if (context_) {
    MakeCurrent();
    if (v->source) {
      alSourceStop(v->source);
      alSourcei(v->source, AL_BUFFER, 0);
      alDeleteSources(1, &v->source);
    }
    if (v->filter) alDeleteFilters(1, &v->filter);
  }
  v->source = 0;
  v->filter = 0;
  v->used = false;
  ++v->generation;
  // Reset last: the clip's destructor may call back into ForgetClip.
  std::shared_ptr<AudioClip> clip = std::move(v->clip);
  free_.push_back(id.index);
  clip.reset();
}

// Uploads a clip on first use and finds it by serial afterwards. The context must already be
// current. On failure it returns 0, which leaves the source without a buffer, and stores nothing,
// so the next call tries again.
unsigned AudioDevice::BufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(clip.serial()); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400 bytes.
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
               static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.frequency());
  buffers_[clip.serial()] = buffer;
  return buffer;
}

void AudioDevice::SetClip(VoiceId id, std::shared_ptr<AudioClip> clip) {
  Voice* v = Find(id);
  if (!v || v->clip == clip) {
    if (v) Stop(id);
    return;
  }
  v->state = VoiceState::Stopped;
  v->playhead = 0.0;
  if (v->source) {
    MakeCurrent();
    // OpenAL rejects a new buffer on a source that is playing or paused, so the stop comes first.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(*clip)) : 0);
  }
  // The old clip is let go only after the source has its new buffer, because its destructor may
  // delete the old one.
  std::shared_ptr<AudioClip> old = std::move(v->clip);
  v->clip = std::move(clip);
  old.reset();
}

const std::shared_ptr<AudioClip>& AudioDevice::clip(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->clip : kNoClip;
}

const VoiceParams& AudioDevice::params(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->params : kNoParams;
}

void AudioDevice::SetParams(VoiceId id, const VoiceParams& params) {
  Voice* v = Find(id);
  if (!v) return;
  // Spares the AL calls when nothing changed, which lets callers such as AudioSource::Sync push
  // their values freely.
  if (v->paramsApplied && v->params == params) return;
  v->params = params;
  if (v->source) {
    MakeCurrent();
    ApplyParams(*v);
  }
  v->paramsApplied = true;
}

// Brings the stored values into ranges OpenAL accepts: a gain that is not finite becomes 0 and
// such a pitch becomes 1. The stored parameters stay as the caller gave them.
void AudioDevice::ApplyParams(Voice& v) {
  if (!v.source) return;
  const VoiceParams& p = v.params;
  const float gain = std::isfinite(p.gain) ? std::max(p.gain, 0.0f) : 0.0f;
  const float pitch = std::isfinite(p.pitch) ? std::clamp(p.pitch, 0.01f, 8.0f) : 1.0f;
  alSourcef(v.source, AL_GAIN, gain);
  alSourcef(v.source, AL_PITCH, pitch);
  alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    // The reference distance must be above zero for the level to fall off with distance, and the
    // maximum must not lie below it. With a minimum of 2, a source 8 away plays at 2 / (2 + (8 -
    // 2)) = 0.25.
    const float minD = std::max(p.minDistance, 0.001f);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, minD);
    alSourcef(v.source, AL_MAX_DISTANCE, std::max(p.maxDistance, minD));
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  ApplyPosition(v);
  if (v.filter) {
    const float hf = std::clamp(std::isfinite(p.lowPassGainHF) ? p.lowPassGainHF : 1.0f, 0.0f, 1.0f);
    alFilterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
    alFilterf(v.filter, AL_LOWPASS_GAINHF, hf);
    // The source takes a copy of the filter's settings, so the filter is attached again after each
    // change.
    alSourcei(v.source, AL_DIRECT_FILTER, hf < 1.0f ? static_cast<ALint>(v.filter) : AL_FILTER_NULL);
  }
}

// Splits the offset into right, up and forward parts, scales the sideways angle by kPanNarrowing
// and rebuilds a point at the same distance. An offset of 10 right and 10 ahead is 14.14 away at
// 45 degrees; the angle becomes 20.25, giving about 4.89 right and 13.27 ahead. This relies on up
// and forward being unit vectors at right angles. A voice that is not spatial sits at the
// listener.
void AudioDevice::ApplyPosition(Voice& v) {
  // Every source is placed relative to the listener, so that its sideways angle can be narrowed
  // while its distance, and so its level, stays true.
  float pos[3] = {0.0f, 0.0f, 0.0f};
  if (v.params.spatial) {
    const glm::vec3 d = v.params.position - listenerPosition_;
    const glm::vec3 right = glm::cross(listenerUp_, listenerForward_);
    const float x = glm::dot(d, right), y = glm::dot(d, listenerUp_), z = glm::dot(d, listenerForward_);
    const float distance = glm::length(d);
    const float rest = std::sqrt(y * y + z * z);
    const float angle = std::atan2(x, rest) * kPanNarrowing;
    const float side = distance * std::sin(angle);
    const float ahead = distance * std::cos(angle);
    // The up and forward parts shrink or grow together, so a source behind stays behind. Directly
    // to the side both are zero, and the source is put ahead to avoid dividing by zero.
    const float ys = rest > 1e-6f ? y * ahead / rest : 0.0f;
    const float zs = rest > 1e-6f ? z * ahead / rest : ahead;
    pos[0] = side;
    pos[1] = ys;
    pos[2] = -zs;  // OpenAL's listener looks down -z
  }
  alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcefv(v.source, AL_POSITION, pos);
}

void AudioDevice::Play(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  if (v->source) {
    MakeCurrent();
    alSourceRewind(v->source);
    alSourcePlay(v->source);
  }
  v->playhead = 0.0;
  // A missing or empty clip counts as stopped at once, so nobody waits for it to end.
  v->state = v->clip && v->clip->frames() > 0 ? VoiceState::Playing : VoiceState::Stopped;
}

void AudioDevice::Stop(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  if (v->source) {
    MakeCurrent();
    alSourceStop(v->source);
  }
  v->state = VoiceState::Stopped;
  v->playhead = 0.0;
}

void AudioDevice::Pause(VoiceId id) {
  Voice* v = Find(id);
  // Asks State and not v->state, which still says Playing after an OpenAL source has run out by
  // itself.
  if (!v || State(id) != VoiceState::Playing) return;
  if (v->source) {
    MakeCurrent();
    alSourcePause(v->source);
  }
  v->state = VoiceState::Paused;
}

void AudioDevice::Resume(VoiceId id) {
  Voice* v = Find(id);
  if (!v || State(id) != VoiceState::Paused) return;
  if (v->source) {
    MakeCurrent();
    // Playing a paused source carries on from where it stopped.
    alSourcePlay(v->source);
  }
  v->state = VoiceState::Playing;
}

// Where there is a source, OpenAL has the say, since it alone knows when a sound ends. A source
// that has not been played yet is in AL's initial state and reads as Stopped.
VoiceState AudioDevice::State(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return VoiceState::Stopped;
  if (kind_ == Kind::Null || !v->source) return v->state;
  MakeCurrent();
  ALint s = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &s);
  return s == AL_PLAYING ? VoiceState::Playing : s == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

float AudioDevice::PlaybackSeconds(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return 0.0f;
  if (kind_ == Kind::Null || !v->source) return static_cast<float>(v->playhead);
  MakeCurrent();
  ALfloat s = 0.0f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &s);
  return s;
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
  // A direction too short to normalise falls back to +z for forward and +y for up.
  const glm::vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0.0f, 1.0f, 0.0f);
  if (position == listenerPosition_ && f == listenerForward_ && u == listenerUp_) return;
  listenerPosition_ = position;
  listenerForward_ = f;
  listenerUp_ = u;
  if (!context_) return;
  MakeCurrent();
  // Sources hold positions relative to the listener, so when it moves, the spatial ones must be
  // worked out again.
  for (Voice& v : voices_)
    if (v.used && v.source && v.params.spatial) ApplyPosition(v);
}

void AudioDevice::Advance(float seconds) {
  // Written as a negation so that NaN is turned away too.
  if (kind_ != Kind::Null || !(seconds > 0.0f)) return;
  for (Voice& v : voices_) {
    if (!v.used || v.state != VoiceState::Playing) continue;
    if (!v.clip || v.clip->frames() == 0) {
      v.state = VoiceState::Stopped;
      continue;
    }
    const double length = v.clip->length();
    // The play head counts seconds of the clip, so pitch scales it, within the limits ApplyParams
    // uses. In a looping 2 second clip at 1.9, a step of 0.1 at pitch 2 reaches 2.1 and wraps to
    // 0.1.
    v.playhead += static_cast<double>(seconds) * std::clamp(v.params.pitch, 0.01f, 8.0f);
    if (v.playhead >= length) {
      if (v.params.loop) {
        v.playhead = std::fmod(v.playhead, length);
      } else {
        v.state = VoiceState::Stopped;
        v.playhead = 0.0;
      }
    }
  }
}

bool AudioDevice::Render(float* out, int frames) {
  if (kind_ != Kind::Loopback || frames <= 0) return false;
  MakeCurrent();
  alcRenderSamplesSOFT(static_cast<ALCdevice*>(device_), out, frames);
  return true;
}

// Looks the serial up before touching AL, so a device that did not upload the clip does nothing.
// Voices share ownership of their clips, so a dying clip's buffer is no longer attached to a
// source.
void AudioDevice::DropBuffer(uint64_t serial) {
  auto it = buffers_.find(serial);
  if (it == buffers_.end()) return;
  MakeCurrent();
  alDeleteBuffers(1, &it->second);
  buffers_.erase(it);
}

void AudioDevice::ForgetClip(uint64_t serial) {
  for (AudioDevice* d : LiveDevices()) d->DropBuffer(serial);
}

}  // namespace engine
