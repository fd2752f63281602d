// Cost of the sound layer in a crowded frame: the end-of-frame update of 30 playing sources,
// a sound that must steal from a full set, and mixing 30 voices on the loopback device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/audio/AudioController.h"

using Quillon::Audio::AudioController;

namespace {

// Measures the audio system's update, a PlaySound3D call on busy sources, and the mixing of one
// output block. Scene prepares the same world for each: in-memory preferences, an audio system on
// the device it is given, a listener, a controller, and one long tone started at many positions.
// The benchmarks then call the audio system or the controller directly instead of stepping the
// engine, so other systems stay out of the timings.
std::shared_ptr<engine::AudioClip> Tone(float seconds) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * 44100.0f));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * 330.0 * static_cast<double>(i) / 44100.0));
  return engine::AudioClip::FromSamples("tone", std::move(s), 1, 44100);
}

struct Scene {
  // Declared first and so destroyed last: the clip goes before the engine, and the raw pointers
  // below stay usable while this member lives.
  std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
  engine::AudioSystem* audio;
  AudioController* controller;
  std::shared_ptr<engine::AudioClip> clip = Tone(30.0f);

  // The device is moved into the audio system, so later code reaches it through audio->device().
  explicit Scene(std::unique_ptr<engine::AudioDevice> device) {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    audio = &eng->AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
    engine::SceneObject* cam = engine::SceneObject::Create("Camera");
    cam->transform().SetPosition({0.0f, 0.0f, -17.5f});
    cam->AddComponent<engine::AudioListener>();
    controller = engine::SceneObject::Create("Audio")->AddComponent<AudioController>();
    eng->Step(0.016f);
    // Runs i from 1 to 29, placing the sounds 3 to 87 units along x, each at its own distance from
    // the listener.
    for (int i = 1; i < 30; ++i) controller->PlaySound3D(clip, {static_cast<float>(i * 3), 0.0f, 0.0f});
  }
};

void BM_EndOfFrameWith30Sources(benchmark::State& state) {
  Scene s(engine::AudioDevice::OpenNull());
  engine::SceneObject* cam = engine::Engine::Get().Find("Camera");
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.01f;
    cam->transform().SetPosition({x, 0.0f, -17.5f});  // a moving camera re-places every source
    s.audio->Update(0.016f);
  }
  state.SetLabel("null device, listener moving every frame");
}
BENCHMARK(BM_EndOfFrameWith30Sources);

void BM_StealFromAFullSet(benchmark::State& state) {
  Scene s(engine::AudioDevice::OpenNull());
  float y = 0.0f;
  for (auto _ : state) {
    // Climbs by one to 51 and then restarts at 0, so each sound has a different position from the
    // one before.
    y = y > 50.0f ? 0.0f : y + 1.0f;
    s.controller->PlaySound3D(s.clip, {0.0f, y, 0.0f});
  }
  state.SetLabel("PlaySound3D with 30 busy sources");
}
BENCHMARK(BM_StealFromAFullSet);

void BM_MixThirtyVoices(benchmark::State& state) {
  auto device = engine::AudioDevice::OpenLoopback();
  if (!device) {
    state.SkipWithError("no loopback rendering");
    return;
  }
  Scene s(std::move(device));
  // Looping, so that every iteration mixes all of them however long the run.
  for (auto& r : s.controller->_soundEffectsSources)
    if (r) r->loop = true;
  s.audio->Update(0.0f);
  // One 60 Hz frame at 44100 Hz is 735 sample frames, and stereo needs two floats for each: 1470
  // in all.
  std::vector<float> block(2 * 735);
  for (auto _ : state) {
    s.audio->device().Render(block.data(), 735);
    benchmark::DoNotOptimize(block.data());
  }
  int playing = 0;
  for (auto& r : s.controller->_soundEffectsSources) playing += r && r->isPlaying();
  // Scene starts 29 sounds, so fewer still playing means some blocks mixed less than intended and
  // the result is rejected.
  if (playing < 29) state.SkipWithError("sources stopped during the run");
  state.SetLabel("one 60 Hz frame of stereo output (735 frames)");
}
BENCHMARK(BM_MixThirtyVoices);

}  // namespace

BENCHMARK_MAIN();
