#pragma once
// Connects the sound calls of the other subsystems to the audio controller. Called once at
// start-up, after the engine and its audio system exist.
namespace Quillon::Audio {

void ConnectSoundCalls();

}  // namespace Quillon::Audio
