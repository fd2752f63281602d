#pragma once
// Whether the pointer is on the interface, so the play field leaves a tap or drag alone.
namespace Quillon::UI {

// Mouse over, first touch over, a selected object on the interface layer, or a hit on the
// interface layer under the mouse.
bool IsPointerOverInterface();
// Only the last of those: something on the interface layer under the mouse.
bool IsPointerOverUIObject();

}  // namespace Quillon::UI
