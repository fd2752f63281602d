#pragma once
// A headless game on the null device, its game scene started on a shipped scenario (the
// default one for an empty name), stepped at 60 frames a second: what the whole-frame
// benchmarks measure.
#include <chrono>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"

namespace vcbench {

class HeadlessGame {
 public:
  explicit HeadlessGame(const std::string& scenario = "test.json") : app_(Options()) {
    Quillon::SceneManagement::GameSceneOptions scenes;
    if (!scenario.empty()) scenes.scenarioFile = std::string(VC_SOURCE_DIR) + "/assets/scenarios/" + scenario;
    Quillon::Core::StartGame(app_, scenes, Quillon::SceneManagement::SceneName::Game);
  }
  engine::Application& app() { return app_; }
  engine::Engine& engine() { return app_.engine(); }
  // One frame; its wall time in milliseconds.
  double Frame() {
    const auto t0 = std::chrono::steady_clock::now();
    app_.engine().Step(1.0f / 60.0f);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  static engine::ApplicationOptions Options() {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);  // before the application reads it
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = 1.0f / 60.0f;
    return o;
  }
  engine::Application app_;
};

}  // namespace vcbench
