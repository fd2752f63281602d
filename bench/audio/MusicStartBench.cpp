// The frame on which a music track starts. Each iteration starts a generated three-minute
// track and times every frame until it plays, keeping the slowest: the start frame. With the
// decode on the frame ("on_frame") that frame holds the whole Ogg decode; with the decode on
// its own thread ("background") it holds only the start. Prints the median and the worst start
// frame of each over the iterations. OpenAL's own device when there is one (set
// ALSOFT_DRIVERS=null for a headless machine), so the clip's upload is counted too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/audio/AudioController.h"
#include "game/audio/MusicController.h"
#include "game/flow/AudioHookup.h"

namespace {

using Quillon::Audio::AudioController;
using Quillon::Audio::MusicController;
using Quillon::Audio::MusicLibrary;
using Quillon::Audio::MusicScene;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_TrackStartFrame(benchmark::State& state) {
  const bool background = state.range(0) == 1;
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  MusicLibrary::Reset();
  MusicLibrary::SetDirectory(std::filesystem::path(VC_BINARY_DIR) / "generated" / "music");
  if (MusicLibrary::FileFor("game_orbit").empty()) {
    state.SkipWithError("the generated music is missing");
    return;
  }
  auto eng = std::make_unique<engine::Engine>();
  std::unique_ptr<engine::AudioDevice> device = engine::AudioDevice::OpenDefault();
  const bool openal = device != nullptr;
  if (!device) device = engine::AudioDevice::OpenNull();
  eng->AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
  engine::SceneObject::Create("Main Camera")->AddComponent<engine::AudioListener>();
  MusicController* music = Quillon::Audio::InstallAudio(*eng, false)->GetComponent<MusicController>();
  music->decodeInBackground = background;
  music->_gameMusics = {{"game_orbit"}};
  for (int i = 0; i < 10; ++i) eng->Step(1.0f / 60.0f);

  std::vector<double> starts;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    music->OnSceneLoaded(MusicScene::Game);
    double worst = 0.0;
    for (int frame = 0; Ms(std::chrono::steady_clock::now() - begin) < 20000.0; ++frame) {
      const auto t0 = std::chrono::steady_clock::now();
      // The call above belongs to the first frame's cost.
      eng->Step(1.0f / 60.0f);
      worst = std::max(worst, Ms(std::chrono::steady_clock::now() - t0) + (frame == 0 ? Ms(t0 - begin) : 0.0));
      if (music->scheduled() && !music->loading()) break;
      // Frames come at a steady pace while the decode runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    starts.push_back(worst);
    state.SetIterationTime(worst / 1000.0);
  }
  std::sort(starts.begin(), starts.end());
  state.counters["median_ms"] = starts[starts.size() / 2];
  state.counters["worst_ms"] = starts.back();
  state.SetLabel(std::string(background ? "background" : "on_frame") + (openal ? ", OpenAL" : ", null device"));
  eng.reset();
  MusicLibrary::Reset();
}
BENCHMARK(BM_TrackStartFrame)->Arg(0)->Arg(1)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
