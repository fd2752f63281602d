/*
 * Keeps the registered sources and listeners as references that test null once their object is
 * gone, and brings the device up to date with them once per frame. Update advances the device,
 * places the listener, drops dead sources and then syncs the remaining ones.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
AudioSystem* current = nullptr;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  assert(!current && "only one AudioSystem may exist at a time");
  if (!device_) device_ = AudioDevice::OpenDefault();
  current = this;
}

AudioSystem::~AudioSystem() {
  // With asserts compiled out, a newer system may have taken the pointer, so only its holder
  // clears it.
  if (current == this) current = nullptr;
}

AudioSystem* AudioSystem::Current() { return current; }

void AudioSystem::Register(AudioSource& s) {
  sources_.emplace_back(&s);
}

void AudioSystem::PushListener(AudioListener& l) {
  // Erasing first means a listener pushed again moves to the newest place without a duplicate.
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
  listeners_.emplace_back(&l);
}

void AudioSystem::PopListener(AudioListener& l) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

AudioListener* AudioSystem::activeListener() const {
  // Newest first; disabled listeners are passed over but keep their place.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::EndOfFrame() { Update(Time::unscaledDeltaTime()); }

void AudioSystem::Update(float realDeltaSeconds) {
  device_->Advance(realDeltaSeconds);
  if (AudioListener* l = activeListener()) {
    const Transform& t = l->transform();
    device_->SetListener(t.position(), t.forward(), t.up());
  }
  // Destroyed sources drop out here; compaction keeps the capacity, so no allocation per frame.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  // Sync must not register a source, as growing the vector would invalidate this loop's iterators.
  for (const Ref<AudioSource>& r : sources_) r->Sync();
}

}  // namespace engine
