/*
 * Prepares a scene for voxel bodies and plays a scenario frame by frame. RunScenario starts the
 * application, installs the script, builds the scene and then steps the engine at a fixed time
 * step, with screenshots and a callback along the way. The application has to exist first, since
 * the scene setup works on the running engine. Start-up failures go to stderr and end the run with
 * exit code 1.
 */
#include "game/content/ScenarioSession.h"

#include "game/playarea/Borders.h"
#include "game/playarea/PlayAreaContent.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "game/content/Report.h"
#include "game/content/ScriptCommands.h"
#include "game/voxel/CollisionController.h"

ScenarioInstance SetUpScenarioScene(const std::string& scenarioPath) {
  engine::Engine& e = engine::Engine::Get();
  // Each of these parts is added only when absent, so a scene that already has its own keeps it
  // and a second call adds no duplicates.
  if (!e.GetSystem<engine::PhysicsWorld2D>()) e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  if (!CollisionController::instance() && !e.FindObjectOfType<CollisionController>())
    engine::SceneObject::Create("CollisionController")->AddComponent<CollisionController>();
  if (!Borders::instance && !e.FindObjectOfType<Borders>()) engine::Instantiate(PlayAreaContent::BorderTemplate());
  if (!engine::Camera::main()) {
    engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(glm::vec3(0.0f, 0.0f, -100.0f));
    cam->AddComponent<engine::Camera>();
  }
  ScenarioData data = DefaultTestScenario();
  if (!scenarioPath.empty()) {
    auto loaded = LoadScenarioFile(scenarioPath);
    if (loaded)
      data = std::move(loaded.Value());
    else
      engine::Log::Error("{}; opening the test scenario instead", loaded.Error());
  }
  return BuildScenario(data);
}

int RunScenario(const ScenarioRunOptions& o) {
  engine::ApplicationOptions ao;
  ao.headless = o.headless;
  ao.frames = o.frames;
  ao.dt = o.dt;
  ao.width = o.width;
  ao.height = o.height;
  ao.vsync = false;
  engine::Application app(ao);
  if (!app.ok()) {
    std::fprintf(stderr, "voidcarver: %s\n", app.error().c_str());
    return 1;
  }
  // Read before the scene is built, so a script that cannot be loaded ends the run early.
  std::vector<ScriptCommand> commands;
  if (!o.script.empty()) {
    auto loaded = LoadScriptCommandsFile(o.script);
    if (!loaded) {
      std::fprintf(stderr, "voidcarver: %s\n", loaded.Error().c_str());
      return 1;
    }
    commands = std::move(loaded.Value());
  }
  SetScriptCommands(std::move(commands));
  const ScenarioInstance scenario = SetUpScenarioScene(o.scenario);
  std::printf("scenario: %zu bodies\n", scenario.bodies.size());
  bool quit = false;
  if (app.window()) {
    // The handler already installed is kept and called first; replacing it outright would cut off
    // whatever it feeds.
    auto windowEvents = app.input().onSdlEvent;
    app.input().onSdlEvent = [&quit, windowEvents](const SDL_Event& e) {
      if (windowEvents) windowEvents(e);
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) quit = true;
    };
  }
  // With frames = 3 this runs frames 0, 1 and 2; with -1 only quit ends it. Commands go in before
  // the step, so a frame's picture and callback already show their effect.
  for (int frame = 0; !quit && (o.frames < 0 || frame < o.frames); ++frame) {
    ApplyScriptCommands(frame);
    app.engine().Step(o.dt);
    if (std::find(o.screenshotFrames.begin(), o.screenshotFrames.end(), frame) != o.screenshotFrames.end())
      app.SaveScreenshot(o.screenshotPrefix + std::to_string(frame) + ".png");
    // Comes after the screenshot, since the back buffer's content is not dependable once
    // presented.
    if (app.window()) app.window()->Present();
    if (o.afterFrame) o.afterFrame(frame);
  }
  // The timeline is global, so it is emptied here to keep a later run from replaying it.
  SetScriptCommands({});
  if (!o.report.empty() && !WriteReport(o.report)) return 1;
  return 0;
}
