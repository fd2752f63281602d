/*
 * Plays a clip on one main voice, and short sounds over it on a fixed set of one-shot voices. It
 * holds only voice ids; the device of the current AudioSystem owns the voices, and they are
 * created on first use. Play and PlayOneShot set the clip and parameters before starting, and Sync
 * later pushes the component's fields to its voices again. Without an AudioSystem the calls do
 * nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"

namespace engine {

AudioDevice* AudioSource::device() const {
  AudioSystem* s = AudioSystem::Current();
  return s ? &s->device() : nullptr;
}

void AudioSource::Awake() {
  if (AudioSystem* s = AudioSystem::Current()) s->Register(*this);
}

// Despite the field's name, this starts the clip each time the component is enabled.
void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Ids that were never given a voice are ignored by DestroyVoice.
void AudioSource::OnDestroy() {
  AudioDevice* d = device();
  if (!d) return;
  d->DestroyVoice(voice_);
  for (VoiceId& v : oneShots_) d->DestroyVoice(v);
  voice_ = {};
  oneShots_ = {};
}

// An empty id and a stale one both fail IsValid, so either gets a fresh voice.
bool AudioSource::EnsureVoice() {
  AudioDevice* d = device();
  if (!d) return false;
  if (!d->IsValid(voice_)) voice_ = d->CreateVoice();
  return true;
}

VoiceParams AudioSource::MakeParams(float volumeScale, bool looping) const {
  VoiceParams p;
  float groupGain = 1.0f;
  float hf = 1.0f;
  if (AudioSystem* s = AudioSystem::Current()) {
    groupGain = s->mixer().GroupGain(outputGroup);
    hf = s->mixer().GroupLowPassGainHF(outputGroup);
  }
  // Volume is held to 0 to 1, but the scale may go above 1. Volume 0.8, scale 0.5 and group gain
  // 0.5 give 0.2.
  p.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f) * groupGain;
  p.pitch = pitch;
  p.loop = looping;
  p.spatial = spatial;
  p.position = transform().position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  p.lowPassGainHF = hf;
  return p;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || !EnsureVoice()) return;
  AudioDevice& d = *device();
  if (d.clip(voice_) != clip) d.SetClip(voice_, clip);
  // Set before Play, so the sound starts at the right level and place.
  d.SetParams(voice_, MakeParams(1.0f, loop));
  d.Play(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  AudioDevice* d = device();
  if (!d) return;
  // A free slot, else the oldest one is cut off.
  size_t slot = nextOneShot_;
  // An id without a voice reads as Stopped, so unused slots count as free.
  for (size_t i = 0; i < kMaxOneShots; ++i)
    if (d->State(oneShots_[i]) == VoiceState::Stopped) {
      slot = i;
      break;
    }
  nextOneShot_ = (slot + 1) % kMaxOneShots;
  if (!d->IsValid(oneShots_[slot])) oneShots_[slot] = d->CreateVoice();
  VoiceId v = oneShots_[slot];
  if (d->clip(v) != oneShot) d->SetClip(v, oneShot);
  // Kept so that Sync can rebuild this voice's gain while it sounds.
  oneShotScale_[slot] = volumeScale;
  d->SetParams(v, MakeParams(volumeScale, false));
  d->Play(v);
}

void AudioSource::Stop() {
  AudioDevice* d = device();
  if (!d) return;
  d->Stop(voice_);
  for (VoiceId v : oneShots_) d->Stop(v);
}

// Holds only the main voice; one-shots play on to their end.
void AudioSource::Pause() {
  if (AudioDevice* d = device()) d->Pause(voice_);
}

void AudioSource::UnPause() {
  if (AudioDevice* d = device()) d->Resume(voice_);
}

// A paused main voice does not count as playing, but a sounding one-shot does.
bool AudioSource::isPlaying() const {
  AudioDevice* d = device();
  if (!d) return false;
  if (d->State(voice_) == VoiceState::Playing) return true;
  for (VoiceId v : oneShots_)
    if (d->State(v) == VoiceState::Playing) return true;
  return false;
}

bool AudioSource::isPaused() const {
  AudioDevice* d = device();
  return d && d->State(voice_) == VoiceState::Paused;
}

float AudioSource::time() const {
  AudioDevice* d = device();
  return d ? d->PlaybackSeconds(voice_) : 0.0f;
}

void AudioSource::Sync() {
  AudioDevice* d = device();
  if (!d) return;
  if (d->IsValid(voice_)) {
    // A clip swapped while playing takes effect at the next Play, as the borrower expects.
    d->SetParams(voice_, MakeParams(1.0f, loop));
  }
  // One-shots that have ended are skipped, since PlayOneShot sets their parameters afresh.
  for (size_t i = 0; i < kMaxOneShots; ++i)
    if (d->IsValid(oneShots_[i]) && d->State(oneShots_[i]) != VoiceState::Stopped)
      d->SetParams(oneShots_[i], MakeParams(oneShotScale_[i], false));
}

}  // namespace engine
