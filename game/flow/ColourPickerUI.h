#pragma once
// Builds a colour picker: the 480-unit saturation-value square with its marker, the hue bar
// with its marker, and a row of preset colours, under `parent`. The picked colour goes to
// `swatch` and to the global shader colour `shaderColour` (empty: none).
#include <string>

#include "engine/core/Core.h"

namespace engine::ui {
class Image;
}
namespace Quillon::UI {
class ColourPicker;

// Width and height of the picker in its own units (before any scale).
inline constexpr float kPickerWidth = 528.0f;
inline constexpr float kPickerHeight = 676.0f;

ColourPicker* BuildColourPicker(engine::SceneObject* parent, engine::ui::Image* swatch, const std::string& shaderColour);

}  // namespace Quillon::UI
