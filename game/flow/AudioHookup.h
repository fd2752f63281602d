#pragma once
// Sets the game's sound up: the audio system on the engine and the "Audio" object kept across
// scene loads, with the sound controller, the music and the click of every button.
#include "engine/core/Core.h"
#include "game/audio/MusicController.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Quillon::Audio {

// Adds the audio system when the engine has none (the null device when `silent`, for headless
// runs; else the default output). Returns the "Audio" object. The main camera needs an
// engine::AudioListener; the controller measures distances from it.
engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent = false);

// Tells the music controller on its object when a scene starts loading and when one is active.
class MusicSceneLink : public engine::Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The settings' sound button switches all sound on and off through the sound controller.
class SoundSwitchLink : public engine::Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Quillon::Audio
