#pragma once
// The planet creator's controls: the six brushes (build, heat and colour, each adding and
// removing), the brush size, the colour swatch with its picker, undo, Play, and the save and
// load menus (map files in and out). UICreationPanel keeps them in step with the creator:
// after Play the brushes, undo and saving are off until a new drawing starts.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/creation/PaintType.h"
#include "game/ui/UIButton.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Selectable;
class Slider;
class Text;
}  // namespace engine::ui
namespace Quillon::UI {
class ColourPicker;
}

// A button whose press runs an action.
class UIButtonAction : public Quillon::UI::UIButton {
 public:
  std::function<void()> action;
  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (action) action();
  }
};

class UICreationPanel : public engine::Behaviour {
 public:
  struct Tool {
    PaintType type;
    int direction;
    engine::Ref<engine::ui::Image> panel;
    engine::Ref<engine::ui::Selectable> button;
  };
  std::vector<Tool> tools;
  // Off while nothing is being edited.
  std::vector<engine::Ref<engine::ui::Selectable>> editingOnly;
  engine::Ref<engine::ui::Selectable> undoButton;
  engine::Ref<engine::ui::Slider> brushSize;
  engine::Ref<engine::ui::Image> swatch;
  engine::Ref<Quillon::UI::ColourPicker> picker;
  engine::Ref<engine::SceneObject> pickerPanel;
  engine::Ref<engine::ui::Text> status;
  // Shown once the drawing has been played (the weapon menu), hidden while editing.
  std::vector<engine::Ref<engine::SceneObject>> afterPlay;
  // The panel's own group: out of sight and reach once the drawing is played, so the weapon
  // menu has the bottom of the screen to itself.
  engine::Ref<engine::ui::CanvasGroup> group;

  // Picks a brush: the terraformer becomes the weapon, the creator's tool and direction follow.
  static void SelectTool(PaintType type, int direction);
  void Refresh();
  // Shows the text of a localisation key, its "{name}" placeholders filled from `values`.
  void SetStatus(std::string key, std::vector<std::pair<std::string, std::string>> values = {});

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

struct CreationPanelUI {
  engine::Ref<engine::SceneObject> root;
  engine::Ref<engine::SceneObject> pickerPanel, saveMenu, loadMenu;
  engine::Ref<UICreationPanel> panel;
  engine::Ref<engine::ui::Image> swatch;
  engine::Ref<Quillon::UI::ColourPicker> picker;
};

// Builds the panel along the bottom of `parent`; the picker and the menus open above it.
CreationPanelUI BuildCreationPanel(engine::SceneObject* parent);
// The three pages of the creator's help over `canvas`, shown on the first visit.
class QueuedOverlayController;
QueuedOverlayController* BuildCreatorHelp(engine::SceneObject* canvas);
