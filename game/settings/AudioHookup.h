#pragma once
// Sets the game's sound up: the audio system on the engine, the persistent audio controller,
// and the sound calls of the other subsystems.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Quillon::Audio {

// Adds the audio system when the engine has none (the null device when `silent`, for headless
// runs; else the default output), makes the "Audio" object with the AudioController kept
// across scene loads, and connects the sound calls. Returns the "Audio" object. The main camera
// needs an engine::AudioListener; the controller measures distances from it.
engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent = false);

// Clicks on every button press; points the low-pass at the camera rig's zoom. InstallAudio
// calls it.
void ConnectSoundCalls();

}  // namespace Quillon::Audio
