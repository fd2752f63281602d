#pragma once
// The settings panel the menu's Settings button opens: the sound-effect and music volumes
// with their mute buttons, the graphics quality with its pips, the language (which opens the
// language list), and Close
// (Escape closes it too).
namespace engine {
class SceneObject;
}

namespace Quillon::UI {

// Built closed under `canvas`; returns the panel.
engine::SceneObject* BuildSettingsPanel(engine::SceneObject& canvas);

}  // namespace Quillon::UI
