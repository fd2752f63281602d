#pragma once
// A pressable widget: a click, or Return/Space while selected, raises onClick.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> onClick;

  // Presses the button as a click would (nothing happens when it is not interactable).
  void Press();
  void OnPointerClick(PointerEventData&) override { Press(); }
  void OnSubmit(BaseEventData&) override { Press(); }
};

}  // namespace engine::ui
