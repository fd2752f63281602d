#pragma once
// The game as a session test plays it: started the way a player starts it, headless, stepped at
// 60 frames a second and fed scripted input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/flow/GameSetup.h"

namespace vctest {

struct HeadlessGame : ::testing::Test {
  static constexpr float kStep = 1.0f / 60.0f;
  std::unique_ptr<engine::Application> app;

  // Preferences in memory, so no test reads or writes the player's store.
  ::testing::AssertionResult StartGame(const Quillon::SceneManagement::GameSceneOptions& scenes,
                                       Quillon::SceneManagement::SceneName first) {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = kStep;
    app = std::make_unique<engine::Application>(o);
    if (!app->ok()) return ::testing::AssertionFailure() << app->error();
    Quillon::Core::StartGame(*app, scenes, first);
    return ::testing::AssertionSuccess();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->engine().Step(kStep);
  }
  // `events` is the inside of a script's event list; frames count from the next step.
  void Script(const std::string& events) {
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [)" + events + "]}", error)) << error;
    app->input().SetScript(std::move(script));
  }
  void Run(const std::string& events, int frames) {
    Script(events);
    Frames(frames);
  }
};

}  // namespace vctest
