#include "game/flow/GameSetup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "game/services/PlatformServices.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/GameInfo.h"
#include "game/settings/GraphicsController.h"
#include "game/content/Replay.h"
#include "game/content/Report.h"
#include "game/content/ScriptCommands.h"
#include "game/flow/AudioHookup.h"
#include "game/settings/GraphicsController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/SceneController.h"

namespace Quillon::Core {
namespace {

// The log file and the preferences store live in the player's data folder. Headless runs
// keep their preferences in memory unless a store is named, so scripted runs never touch
// the player's settings.
void OpenPlayerFiles(bool headless) {
  std::error_code ec;
  const std::filesystem::path data = engine::Paths::UserDataDirectory();
  std::filesystem::create_directories(data, ec);
  if (!ec) engine::Log::Initialise((data / "voidcarver.log").string());
  const bool named = std::getenv("VOIDCARVER_PREFS") != nullptr;
  engine::Preferences::OpenShared(headless && !named ? engine::Preferences::kInMemory : std::string());
}

// One script file drives both the pointer and keys (events with a "type", read by the engine's
// scripted input) and direct damage commands (events with "impact" or "shatter").
bool LoadScript(const std::string& path, engine::InputSystem& input, std::vector<ScriptCommand>& commandsOut) {
  auto text = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!text) {
    std::fprintf(stderr, "voidcarver: cannot read the script: %s\n", text.Error().c_str());
    return false;
  }
  auto parsed = engine::codec::ParseJson(text.Value());
  if (!parsed) {
    std::fprintf(stderr, "voidcarver: script '%s': %s\n", path.c_str(), parsed.Error().c_str());
    return false;
  }
  auto commands = ParseScriptCommands(text.Value());
  if (!commands) {
    std::fprintf(stderr, "voidcarver: script '%s': %s\n", path.c_str(), commands.Error().c_str());
    return false;
  }
  commandsOut = commands.Value();
  SetScriptCommands(std::move(commands.Value()));

  nlohmann::json inputEvents = nlohmann::json::array();
  const nlohmann::json& root = parsed.Value();
  bool anyInput = false;
  // Other events are blanked, not dropped, so that input errors name the file's own indices.
  if (root.is_object() && root.contains("events") && root["events"].is_array())
    for (const auto& ev : root["events"]) {
      const bool isInput = ev.is_object() && ev.contains("type") && !ev.contains("impact") && !ev.contains("shatter");
      inputEvents.push_back(isInput ? ev : nullptr);
      anyInput = anyInput || isInput;
    }
  if (!anyInput) return true;
  auto script = std::make_unique<engine::ScriptedInput>();
  std::string error;
  if (!script->Parse(nlohmann::json{{"events", inputEvents}}.dump(), error)) {
    std::fprintf(stderr, "voidcarver: script '%s': %s\n", path.c_str(), error.c_str());
    return false;
  }
  input.SetScript(std::move(script));
  return true;
}

// The renderer knows nothing of physics; the game lends it the 2D world for particle
// collisions and the debug overlay's collider outlines.
void ConnectRendererToPhysics(engine::Application& app) {
  engine::Engine& e = app.engine();
  e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::ParticleSystem::SetCollisionQuery(
      [](glm::vec2 from, glm::vec2 to, float radius, uint32_t mask, engine::ParticleCollisionHit& hit) {
        const glm::vec2 d = to - from;
        const float length = glm::length(d);
        if (length <= 0.0f) return false;
        engine::RaycastHit2D h = engine::Physics2D::CircleCast(from, radius, d / length, length, static_cast<int>(mask));
        if (!h) return false;
        hit.object = h.sceneObject();
        hit.collider = h.collider.get();
        hit.point = h.point;
        hit.normal = h.normal;
        return true;
      });
  // F3 outlines the colliders, and the navigation grid's walkable cells, pending boxes and paths.
  app.overlay().shapeSource = [&e](engine::DebugShapes& shapes) {
    if (auto* world = e.GetSystem<engine::PhysicsWorld2D>()) world->CollectDebugShapes(shapes);
    if (auto* nav = e.GetSystem<engine::NavSystem>()) nav->CollectDebugShapes(shapes);
  };
}

}  // namespace

void StartGame(engine::Application& app, const SceneManagement::GameSceneOptions& scenes,
               SceneManagement::SceneName first) {
  engine::Engine& engine = app.engine();
  ConnectRendererToPhysics(app);
  Audio::InstallAudio(engine, app.options().headless);
  engine::SceneObject::Create("Graphics")->AddComponent<Graphics::GraphicsController>();
  SceneManagement::RegisterGameScenes(engine, scenes);
  SceneManagement::AddSceneController(static_cast<int>(first));
  engine.scenes().LoadScene(SceneManagement::SceneNameText(first));
}

int RunGame(const CommandLine& given) {
  CommandLine cl = given;
  // A script may say how its run was set up (a replay does); the command line still comes first.
  std::uint64_t seed = engine::EngineConfig{}.randomSeed;
  if (!cl.script.empty()) {
    auto settings = LoadReplaySettings(cl.script);
    if (!settings) {
      std::fprintf(stderr, "voidcarver: script %s\n", settings.Error().c_str());
      return 1;
    }
    const ReplaySettings& s = settings.Value();
    if (cl.dt <= 0.0f && s.dt) cl.dt = *s.dt;
    if (cl.frames < 0 && s.frames) cl.frames = *s.frames;
    if (cl.start.empty() && s.start) cl.start = *s.start;
    if (cl.scenario.empty() && s.scenario) cl.scenario = *s.scenario;
    if (!cl.sizeGiven && s.width && s.height) cl.width = *s.width, cl.height = *s.height;
    if (s.seed) seed = *s.seed;
  }
  // A window's real clock cannot be played again: a recorded session steps evenly.
  if (!cl.record.empty() && cl.dt <= 0.0f) cl.dt = 1.0f / 60.0f;
  OpenPlayerFiles(cl.headless);
  engine::ApplicationOptions options;
  options.headless = cl.headless;
  options.frames = cl.frames >= 0 ? cl.frames : (cl.headless ? 600 : -1);
  options.dt = cl.dt > 0.0f ? cl.dt : (cl.headless ? 1.0f / 60.0f : -1.0f);
  options.screenshot = cl.screenshot;
  options.width = cl.width;
  options.height = cl.height;
  options.vsync = cl.vsync;
  options.fullscreen = cl.fullscreen;
  // A player recording in a window plays at the usual pace, on the even step the replay needs.
  options.paceFixedStep = !cl.record.empty() && given.dt <= 0.0f;
  // The null device draws nothing; a picture of a headless run would be an empty frame.
  if (cl.headless && !cl.screenshot.empty()) {
    std::fputs("voidcarver: headless runs render nothing, so --screenshot is only taken in a window\n", stderr);
    options.screenshot.clear();
  }
  engine::ApplicationConfig config;
  config.engine.randomSeed = seed;
  engine::Application app(options, config);
  if (!app.ok()) {
    std::fprintf(stderr, "voidcarver: %s\n", app.error().c_str());
    engine::Preferences::CloseShared();
    return 1;
  }
  engine::Engine& engine = app.engine();
  if (!cl.timings.empty() && !engine.WriteTimingsTo(cl.timings)) {
    engine::Preferences::CloseShared();
    return 1;
  }
  // Headless runs and CI have no store, account or browser to speak to.
  Services::PlatformServices::Install(cl.headless ? Services::PlatformServices::Null() : Services::PlatformServices::Desktop());
  std::vector<ScriptCommand> commands;
  if (!cl.script.empty() && !LoadScript(cl.script, app.input(), commands)) {
    engine::Preferences::CloseShared();
    return 1;
  }
  if (!cl.record.empty()) app.input().StartRecording();
  // The language asked for on the command line is this run's alone: the player's stored choice
  // comes back afterwards, so a screenshot run in Thai leaves the next start in the player's language.
  const bool hadLocale = engine::Preferences::Shared().HasKey("USER_LOCALE");
  const std::string storedLocale = engine::Preferences::Shared().GetString("USER_LOCALE");
  if (!cl.language.empty()) engine::Preferences::Shared().SetString("USER_LOCALE", cl.language);
  // Scripted and scenario runs go straight to the game unless told otherwise.
  const bool game = cl.start == "game" || (cl.start.empty() && (!cl.scenario.empty() || !cl.script.empty()));
  StartGame(app, {cl.scenario}, game ? SceneManagement::SceneName::Game : SceneManagement::SceneName::Menu);

  int frame = 0;
  if (!cl.report.empty()) StartShipLog();
  const int code = app.Run([&](engine::Application&) { ApplyScriptCommands(frame++); });
  SetScriptCommands({});

  int result = code;
  if (!cl.report.empty() && !WriteReport(cl.report)) result = 1;
  if (!cl.record.empty() && app.input().recorder()) {
    ReplayRecording r;
    r.settings.seed = seed;
    r.settings.dt = options.dt;
    r.settings.frames = static_cast<int>(std::min<std::uint64_t>(app.framesRun(), INT32_MAX));
    r.settings.start = game ? "game" : "menu";
    if (!cl.scenario.empty()) {
      r.settings.scenario = ReplayScenarioPath(cl.scenario, cl.record);
      if (r.settings.scenario->empty())
        std::fprintf(stderr, "voidcarver: the scenario '%s' lies outside the assets and the replay's folder; "
                     "play the replay with --scenario\n", cl.scenario.c_str());
    }
    r.settings.width = cl.width;
    r.settings.height = cl.height;
    r.inputEvents = app.input().recorder()->ToJson();
    r.commands = std::move(commands);
    if (!WriteReplay(cl.record, r)) result = 1;
  }
  std::printf("voidcarver %s: ran %llu frames of '%s' (%.2f s of game time), %zu objects, %zu components\n",
              std::string(GameVersion()).c_str(), static_cast<unsigned long long>(app.framesRun()),
              engine.scenes().activeSceneName().c_str(), engine::Time::time(), engine.objectCount(),
              engine.componentCount());
  if (!cl.language.empty()) {
    if (hadLocale)
      engine::Preferences::Shared().SetString("USER_LOCALE", storedLocale);
    else
      engine::Preferences::Shared().DeleteKey("USER_LOCALE");
  }
  engine::Preferences::CloseShared();
  return result;
}

}  // namespace Quillon::Core
