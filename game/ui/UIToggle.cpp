/*
 * Colours a toggle's background and icon by its state. Awake fills references left unset, Start
 * subscribes and shows the initial state through the same virtual ToggleValueChanged that later
 * changes use, and OnDestroy unsubscribes.
 */
#include "game/ui/UIToggle.h"

#include "game/settings/ColourController.h"

using Quillon::Core::ColourController;

void UIToggle::Awake() {
  if (!toggle) toggle = GetComponent<engine::ui::Toggle>();
  if (!image) image = GetComponent<engine::ui::Image>();
}

void UIToggle::Start() {
  engine::ui::Toggle* t = toggle.get();
  if (!t) return;
  listened_ = t;
  token_ = t->onValueChanged.Add([this](bool) { ToggleValueChanged(toggle.get()); });
  showingInitialState = true;
  ToggleValueChanged(t);
  showingInitialState = false;
}

void UIToggle::OnDestroy() {
  // `toggle` is public and can be reassigned, so the listener is removed from the one it was added
  // to.
  if (engine::ui::Toggle* t = listened_.get()) t->onValueChanged.Remove(token_);
}

void UIToggle::ToggleValueChanged(engine::ui::Toggle* inputToggle) {
  const bool on = inputToggle && inputToggle->isOn();
  if (engine::ui::Image* i = image.get()) i->colour = on ? ColourController::SelectedColour() : ColourController::DefaultColour();
  if (engine::ui::Image* i = icon.get())
    i->colour = on ? ColourController::SelectedIconColour() : ColourController::DefaultIconColour();
}
