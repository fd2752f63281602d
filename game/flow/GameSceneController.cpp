#include "game/ai/AIManager.h"
#include "game/gates/BrokenGate.h"
#include "game/gates/GateManager.h"
#include "game/flow/GameSceneController.h"

#include <exception>

#include "engine/nav/NavSystem.h"
#include "engine/render/Screen.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/NavigationGrid.h"
#include "game/ai/Ship.h"
#include "game/audio/AudioController.h"
#include "game/creation/CreationController.h"
#include "game/flow/CreationPanel.h"
#include "game/flow/GameUI.h"
#include "game/flow/UIButtonSelectScene.h"
#include "game/flow/UIReset.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/Service.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/playarea/AsteroidShatter.h"
#include "game/playarea/SceneSettings.h"
#include "game/services/AchievementTracker.h"
#include "game/services/RatingController.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"

using Quillon::Utilities::GridRescanner;
using Quillon::Utilities::Service;

namespace {

constexpr float kChangeZoom = 60.0f;
// The creator shows the 256-unit map whole, its centre raised clear of the tools.
constexpr float kCreatorZoom = 180.0f;
constexpr float kCreatorViewDrop = -50.0f;

// An upright phone would see a sliver of the view a wide screen sees: the size asked for goes
// to the narrower side.
float FitNarrowSide(float size) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  return w > 0.0f && h > w ? size * h / w : size;
}

// Runs one step of a scenario change on its own, so a step that fails leaves the others to run.
template <class F>
void Step(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Error("Scenario change: {} failed: {}", what, e.what());
  } catch (...) {
    engine::Log::Error("Scenario change: {} failed", what);
  }
}
}  // namespace

void GameSceneController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  firstLoad = true;
  Service<GridRescanner>::Provide(this);
}

void GameSceneController::OnEnable() {
  // The scenario's settings say which control set it plays with, as it is built.
  SceneSettings::onSceneSettingsE.Add(this, &GameSceneController::ShowControls);
  UIReset::onSetSceneE.Add(this, &GameSceneController::SetScene);
  UIButtonSelectScene::onSetSceneE.Add(this, &GameSceneController::SetScene);
}

void GameSceneController::OnDisable() {
  SceneSettings::onSceneSettingsE.RemoveOwner(this);
  UIReset::onSetSceneE.RemoveOwner(this);
  UIButtonSelectScene::onSetSceneE.RemoveOwner(this);
}

void GameSceneController::Start() { ChangeScenario(defaultScene); }

void GameSceneController::OnDestroy() {
  if (instance() == this) {
    // Others' subscriptions are theirs to remove (they leave on disable); clearing them here
    // would also wipe a new scene's listeners that subscribed before this controller went.
    SelectedScene = nullptr;
    ActiveScene.Reset();
    Service<GridRescanner>::Withdraw(this);
  }
  Singleton::OnDestroy();
}

// Only changes the player makes offer the review prompt; the opening load does not.
void GameSceneController::SetScene(const engine::Template* scene) {
  using Quillon::Ratings::RatingController;
  Step("offering the review prompt", [] {
    if (RatingController::instanceExists() && !RatingController::ReviewLeft()) RatingController::instance()->RequestRating();
  });
  ChangeScenario(scene);
}

void GameSceneController::ChangeScenario(const engine::Template* scene) {
  using Quillon::Utilities::ObjectPoolManager;
  using Quillon::Weapons::Weapon;
  using Quillon::Weapons::WeaponController;
  if (!scene) scene = defaultScene;
  if (!scene) {
    engine::Log::Error("Scenario change: no scenario to load");
    return;
  }
  Step("clearing the pools", [] {
    if (ObjectPoolManager::instanceExists()) ObjectPoolManager::instance()->Clear();
  });
  Step("announcing the change", [] {
    if (onSceneChangedE.HasListeners()) onSceneChangedE.Raise();
  });
  Step("clearing the active weapons", [] {
    if (WeaponController::instanceExists()) WeaponController::instance()->ClearActiveWeapons();
  });
  Step("destroying the weapons", [] { Weapon::DestroyWeapons(); });
  // Worm pieces shot off or torn away belong to no weapon any more.
  Step("destroying loose worm pieces", [] { Quillon::Weapons::SpacewormBody::DestroyAllPieces(); });
  Step("destroying the ships", [] { Quillon::AI::Ship::DestroyShips(); });
  Step("seeding the faction opinions", [] {
    if (AllegianceManager::instanceExists()) AllegianceManager::instance()->Initialise();
  });
  Step("destroying the asteroid fragments", [] { AsteroidShatter::DestroyAsteroidShatters(); });
  Step("clearing the broken gates", [] { Quillon::Gates::BrokenGate::DestroyGates(); });
  SelectedScene = scene;
  // At once, so nothing of the old scenario is found by the steps below.
  Step("destroying the old scenario", [] {
    if (ActiveScene) engine::DestroyImmediate(ActiveScene.get());
    ActiveScene.Reset();
  });
  if (!BuildScenario(*scene) && scene != defaultScene && defaultScene) {
    engine::Log::Error("Scenario change: '{}' could not be built; opening '{}'", scene->name, defaultScene->name);
    SelectedScene = defaultScene;
    BuildScenario(*defaultScene);
  }
  // A scenario without gates leaves no manager behind; one with gates counts from nothing.
  Step("configuring the gates", [] {
    if (Quillon::Gates::GateManager* gates = Quillon::Gates::GateManager::gateManager.get()) gates->ConfigureGates();
    else Quillon::AI::AIManager::shipsCurrentlyOnScene = 0;
  });
  const std::string name = ActiveSceneName();
  Step("telling the scenario listeners", [&name] {
    if (OnChangeScene.HasListeners()) OnChangeScene.Raise(name);
    Quillon::Cloud::AchievementTracker::ScenarioOpened(name);
  });
  Step("releasing the sound sources", [] {
    if (Quillon::Audio::AudioController::instanceExists()) Quillon::Audio::AudioController::instance()->ResetSources();
  });
  Step("resetting the camera", [] {
    if (!CameraControl::instanceExists()) return;
    if (engine::SceneObject* target = CameraControl::instance()->cameraTarget.get()) {
      const glm::vec3 p = target->transform().position();
      target->transform().SetPosition(glm::vec3(0.0f, 0.0f, p.z));
    }
    const float size = CameraControl::ZoomCamera(FitNarrowSide(kChangeZoom));
    if (InputController::instanceExists()) InputController::instance()->orthoSize = size;
  });
  Step("opening the creator", [] {
    using Quillon::Weapons::WeaponController;
    const auto* info = ActiveScene ? ActiveScene->GetComponent<SceneSettings>() : nullptr;
    if (!info || info->uiType != UIType::Creation) {
      // The brush has nothing to paint outside the creator.
      if (WeaponController::_selectedWeapon == &Quillon::Weapons::TerraformerWeapon()) WeaponController::SelectWeapon(nullptr);
      return;
    }
    if (!CreationController::instanceExists()) return;
    CreationController::instance()->SpawnNewCustomPlanet(ActiveScene.get());
    // The whole map in view, above the creation panel.
    if (CameraControl::instanceExists()) {
      if (engine::SceneObject* target = CameraControl::instance()->cameraTarget.get())
        target->transform().SetPosition(glm::vec3(0.0f, kCreatorViewDrop, target->transform().position().z));
      const float size = CameraControl::ZoomCamera(FitNarrowSide(kCreatorZoom));
      if (InputController::instanceExists()) InputController::instance()->orthoSize = size;
    }
    // A new drawing starts with the build brush in hand.
    UICreationPanel::SelectTool(PaintType::CraftVoxel, 1);
  });
  // A rescan still pending from the last scenario would only scan this one early.
  rescanPending_ = false;
  RescanGridRealtime(changeRescanDelay);
}

void GameSceneController::ShowControls(UIType type) {
  Step("showing the scenario's controls", [type] {
    if (GameUI::instanceExists()) GameUI::instance()->SetUI(type);
  });
}

bool GameSceneController::BuildScenario(const engine::Template& scene) {
  bool built = false;
  Step("building the scenario", [&] {
    engine::SceneObject* copy = engine::Instantiate(scene);
    if (!copy) return;
    copy->SetName(scene.name);
    ActiveScene = copy;
    built = true;
  });
  return built;
}

void GameSceneController::RescanGridRealtime(float rescanTime) {
  const double due = engine::Time::timeAsDouble() + static_cast<double>(rescanTime);
  if (rescanPending_ && due <= rescanDue_) return;
  rescanDue_ = due;
  if (rescanPending_) return;
  rescanPending_ = true;
  if (!IsRoutineRunning(rescanRoutine_)) rescanRoutine_ = StartRoutine(RescanGrid());
}

engine::Routine GameSceneController::RescanGrid() {
  while (rescanPending_) {
    if (engine::Time::timeAsDouble() >= rescanDue_) {
      rescanPending_ = false;
      ++rescansDone_;
      engine::Log::Debug("Rescanning the navigation grid");
      if (engine::NavSystem* nav = Quillon::AI::ActiveNavigation()) nav->RescanAsync();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}
