#pragma once
// Sets the game's sound up: the audio system on the engine and the "Audio" object kept across
// scene loads, with the sound controller and the click of every button.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Quillon::Audio {

// Adds the audio system when the engine has none (the null device when `silent`, for headless
// runs; else the default output). Returns the "Audio" object. The main camera needs an
// engine::AudioListener; the controller measures distances from it.
engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent = false);

}  // namespace Quillon::Audio
