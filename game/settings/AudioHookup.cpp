/*
 * Gives the engine an audio system if it lacks one, connects the hooks, then builds an object that
 * outlives scene changes. The hooks are in place before the components are added, and they look
 * the camera up when called, so the rig may come later.
 */
#include "game/settings/AudioHookup.h"

#include "engine/audio/AudioSystem.h"
#include "game/input/CameraControl.h"
#include "game/settings/AudioController.h"
#include "game/settings/AudioLibrary.h"
#include "game/ui/UIButton.h"

namespace Quillon::Audio {

engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent) {
  // An audio system already on the engine is kept, and `silent` then has no effect.
  if (!engine.GetSystem<engine::AudioSystem>())
    engine.AddSystem(std::make_unique<engine::AudioSystem>(silent ? engine::AudioDevice::OpenNull() : nullptr));
  ConnectSoundCalls();
  engine::SceneObject* audio = engine::SceneObject::Create("Audio");
  audio->DontDestroyOnLoad();
  audio->AddComponent<AudioLibrary>();
  audio->AddComponent<AudioController>();
  return audio;
}

void ConnectSoundCalls() {
  AudioController::buttonPressedEvent = &UI::UIButton::onUIButtonPressedE;
  AudioController::cameraMaxZoom = [] {
    return CameraControl::instanceExists() ? CameraControl::instance()->zoomRange.y : 200;
  };
  AudioController::cameraOrthographicSize = [] { return CameraControl::OrthographicSize(); };
}

}  // namespace Quillon::Audio
