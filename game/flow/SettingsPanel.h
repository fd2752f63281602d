#pragma once
// The settings screen, the same in the menu and in the game: the sound-effect and music volumes
// with their mute buttons, the sound switch, the graphics quality with its pips, the language
// (which opens the language list), the grid's colour (which opens a colour picker) and
// intensity with a reset, the reduced-motion switch, and Close. Escape or the pad's B closes
// the panel on top. Two columns on a wide screen, one on an upright one.
#include "engine/core/Core.h"

namespace Quillon::UI {

struct SettingsScreen {
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::SceneObject> languagePanel;
  engine::Ref<engine::SceneObject> gridPanel;
};

// Built closed under `canvas`, the panels it opens with it.
SettingsScreen BuildSettingsScreen(engine::SceneObject& canvas);
// The same; returns the settings panel.
engine::SceneObject* BuildSettingsPanel(engine::SceneObject& canvas);

}  // namespace Quillon::UI
