#include "game/ui/UIButtonHideElements.h"

#include "game/ui/UIHideElements.h"

namespace Quillon::UI {

void UIButtonHideElements::OnButtonPressed() {
  // A press in the middle of a fade does nothing at all, not even click.
  if (_uiHideElements && (_uiHideElements->IsInTransition() || _uiHideElements->fading())) return;
  UIButton::OnButtonPressed();
  onButtonPressedE.Raise(0);
}

}  // namespace Quillon::UI
