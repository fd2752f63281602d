#include "game/flow/AudioHookup.h"

#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioLibrary.h"
#include "game/ui/UIButtonSound.h"

namespace Quillon::Audio {

engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent) {
  if (!engine.GetSystem<engine::AudioSystem>())
    engine.AddSystem(std::make_unique<engine::AudioSystem>(silent ? engine::AudioDevice::OpenNull() : nullptr));
  engine::SceneObject* audio = engine::SceneObject::Create("Audio");
  audio->DontDestroyOnLoad();
  audio->AddComponent<AudioLibrary>();
  audio->AddComponent<AudioController>();
  audio->AddComponent<UI::UIButtonSound>();
  return audio;
}

}  // namespace Quillon::Audio
