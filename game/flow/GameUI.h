#pragma once
// Shows one of the game screen's two control sets, destruction (weapons, factions, ships) or
// creation (planet-building tools), and publishes where ship indicators are made.
#include <vector>

#include "engine/core/Core.h"
#include "game/content/ScenarioControls.h"
#include "game/foundation/Singleton.h"

class UIWeaponToggles;

class GameUI : public Quillon::Utilities::Singleton<GameUI> {
 public:
  using UIType = ::UIType;

  UIType currentUI = UIType::Destruction;
  // The first object of each set carries that set's weapon toggles.
  std::vector<engine::Ref<engine::SceneObject>> destructionUI;
  std::vector<engine::Ref<engine::SceneObject>> creationUI;
  engine::Ref<engine::SceneObject> indicatorParentT, indicatorT, indicatorIconT;
  engine::Ref<engine::SceneObject> defaultSelectedScene;

  static inline engine::Ref<engine::SceneObject> IndicatorParentT, IconParentT, IndicatorT, IndicatorIconT;
  // Published at creation (the icon parent is the first child of the indicator parent).
  // The highlighted scenario button.
  static inline engine::Ref<engine::SceneObject> SelectedScene;

  void SetUI(UIType type);
  void CloseCreationTools() { SetUI(UIType::Destruction); }
  static void SwitchSelectedScene(engine::SceneObject* selectSceneButton);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void ClearSelections(const std::vector<engine::Ref<engine::SceneObject>>& set);
};
