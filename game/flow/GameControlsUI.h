#pragma once
// The game screen's own controls around the weapon menu: Menu, Scenarios, Reset and Hide along
// the top left, the scenario list they open, the settings screen, the creation set's panel, and the managers that
// switch them (GameUI, UIHideElements, UIReset).
#include <vector>

#include "engine/core/Core.h"
#include "game/flow/CreationPanel.h"

struct ScenarioEntry;
class GameUI;
class UIButtonSelectScene;
namespace Quillon::UI {
struct GameScreenUI;
class UIHideElements;
}  // namespace Quillon::UI

struct GameControlsUI {
  engine::Ref<engine::SceneObject> menuButton, scenariosButton, resetButton, hideButton;
  engine::Ref<engine::SceneObject> scenarioList;
  engine::Ref<engine::SceneObject> creationPanel;
  CreationPanelUI creation;
  engine::Ref<engine::SceneObject> pauseOverlay;
  engine::Ref<engine::SceneObject> settingsButton, settingsPanel;
  std::vector<engine::Ref<UIButtonSelectScene>> scenarioButtons;
  engine::Ref<GameUI> gameUI;
  engine::Ref<Quillon::UI::UIHideElements> hide;
};

// Adds the controls to the game screen's canvas. `scenarios` become the list's buttons.
GameControlsUI BuildGameControls(Quillon::UI::GameScreenUI& screen, const std::vector<const ScenarioEntry*>& scenarios,
                                 const ScenarioEntry* selected);
