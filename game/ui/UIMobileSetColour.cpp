#include "game/ui/UIMobileSetColour.h"

#include "engine/input/Input.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIMenuItem.h"

void UIMobileSetColour::Start() {
  if (kTouchPlatform || engine::Input::touchCount() > 0) {
    _usedKeyboard = true;
    return;
  }
  auto* item = GetComponent<UIMenuItem>();
  if (!item) return;
  _originalIconColour = item->originalIconColour;
  _originalTextColour = item->originalTextColour;
  item->originalIconColour = item->originalTextColour = Quillon::Core::ColourController::SelectedColour();
  item->RestoreOriginalColours();
  highlighted_ = true;
}

void UIMobileSetColour::Update() {
  if (_usedKeyboard) return;
  // The last device decides: a key press means focus is shown by selection, a touch means
  // there is none to show. Either way the entry goes back to its own colours, once.
  const bool key = engine::Input::state().keyDown.any();
  const bool touch = engine::Input::touchCount() > 0;
  if (!key && !touch) return;
  _usedKeyboard = true;
  Restore();
}

void UIMobileSetColour::Restore() {
  if (!highlighted_) return;
  highlighted_ = false;
  if (auto* item = GetComponent<UIMenuItem>()) {
    item->originalIconColour = _originalIconColour;
    item->originalTextColour = _originalTextColour;
    item->RestoreOriginalColours();
  }
}
