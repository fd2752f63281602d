/*
 * Raises onClick for a press while the button is active and interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
}

}  // namespace engine::ui
