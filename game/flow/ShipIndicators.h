#pragma once
// Where ships' indicators live: the layer under the game's controls that holds every icon and
// rim arrow, and the two templates they are made from. Each ship's ObjectIndicator makes its
// own pair once and keeps it while the ship is pooled, so a busy sky allocates nothing.
#include "engine/core/Core.h"

namespace Quillon::UI {

// A fighter's icon; larger ships scale theirs up (IndicatorIconScale).
inline constexpr float kIndicatorIconSize = 52.0f;
inline constexpr float kIndicatorArrowSize = 36.0f;

const engine::Template& IndicatorIconTemplate();
const engine::Template& IndicatorArrowTemplate();
// Makes the icon and arrow parents on `canvas` and publishes them, with the templates, to the
// indicators made from now on.
void BuildShipIndicatorLayer(engine::SceneObject& canvas);

}  // namespace Quillon::UI
