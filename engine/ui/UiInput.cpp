/*
 * Ends an input frame, compacting the touches in place: kept never passes i, so no unread touch is
 * overwritten.
 */
#include "engine/ui/UiInput.h"

namespace engine::ui {

void UiInputState::EndFrame() {
  mouseDown = mouseUp = false;
  keysDown.fill(false);
  int kept = 0;
  for (int i = 0; i < touchCount; ++i) {
    UiTouch t = touches[static_cast<size_t>(i)];
    if (t.ended) continue;
    t.began = false;
    touches[static_cast<size_t>(kept++)] = t;
  }
  touchCount = kept;
}

}  // namespace engine::ui
