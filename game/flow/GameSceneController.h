#pragma once
// Runs one scenario at a time inside the game scene: on a change it clears what outlived the
// last one (pools, weapons, borrowed sounds), builds the new one from its template, resets the
// camera and has the navigation grid rescanned. It also offers delayed rescans to whatever
// changes the navigable space a lot.
#include <string>

#include "engine/core/Core.h"
#include "game/foundation/GridRescanner.h"
#include "game/foundation/ScenarioEvents.h"
#include "game/foundation/UIType.h"
#include "game/foundation/Singleton.h"

class GameSceneController : public Quillon::Utilities::Singleton<GameSceneController>,
                            public Quillon::Utilities::GridRescanner {
 public:
  using SceneChangedHandler = void();

  // Loaded on the controller's first frame, and whenever a scenario cannot be built.
  const engine::Template* defaultScene = nullptr;
  bool firstLoad = false;
  // Seconds after a change before the grid is rescanned.
  float changeRescanDelay = 1.0f;

  // The template last loaded (the one a reset reloads) and its live copy, named after it.
  static inline const engine::Template* SelectedScene = nullptr;
  static inline engine::Ref<engine::SceneObject> ActiveScene;
  // Called with the new scenario's name after each change.
  static inline engine::Event<const std::string&> OnChangeScene;
  // Fired at the start of each change, before anything is destroyed (heard below the flow too).
  static inline engine::Event<>& onSceneChangedE = Quillon::Utilities::ScenarioEvents::onSceneChangedE;

  static std::string ActiveSceneName() { return ActiveScene ? ActiveScene->name() : std::string(); }

  void SetScene(const engine::Template* scene);
  // Rescans the grid `rescanTime` seconds of game time from now. Requests made while one is
  // pending share one rescan, at the latest time asked for.
  void RescanGridRealtime(float rescanTime) override;
  bool rescanPending() const { return rescanPending_; }
  int rescansDone() const { return rescansDone_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ChangeScenario(const engine::Template* scene);
  void ShowControls(UIType type);
  bool BuildScenario(const engine::Template& scene);
  engine::Routine RescanGrid();

  double rescanDue_ = 0.0;
  bool rescanPending_ = false;
  int rescansDone_ = 0;
  engine::RoutineHandle rescanRoutine_;
};
