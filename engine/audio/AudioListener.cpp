/*
 * Announces itself to the current AudioSystem when enabled and withdraws when disabled; without a
 * system, nothing happens.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
  if (AudioSystem* s = AudioSystem::Current()) s->PushListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* s = AudioSystem::Current()) s->PopListener(*this);
}

}  // namespace engine
