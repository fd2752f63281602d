#pragma once
// The language list the settings panel opens: one button per language, each written in its
// own script; the current one is selected a moment after the list opens.
namespace engine {
class SceneObject;
}

namespace Quillon::UI {

// Built closed under `canvas`; returns the panel.
engine::SceneObject* BuildLanguagePanel(engine::SceneObject& canvas);

}  // namespace Quillon::UI
