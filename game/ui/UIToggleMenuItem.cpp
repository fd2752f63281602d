/*
 * Paints a toggle's two backgrounds from two flags, hover and selected. Awake records the resting
 * colours, SetColour takes in a change of state, and the pointer callbacks repaint as the pointer
 * enters or leaves. SetSelectedColour and RestoreOriginalColours also update `_selected`, which
 * the next hover reads to pick its colour.
 */
#include "game/ui/UIToggleMenuItem.h"

#include "game/settings/ColourController.h"

using Quillon::Core::ColourController;

void UIToggleMenuItem::Awake() {
  if (auto* i = _iconBackground.get()) _originalIconColour = i->colour;
  if (auto* t = _textBackground.get()) _originalTextColour = t->colour;
  _thisToggle = GetComponent<engine::ui::Toggle>();
}

void UIToggleMenuItem::Paint(glm::vec4 c) {
  if (auto* i = _iconBackground.get()) i->colour = c;
  if (auto* t = _textBackground.get()) t->colour = c;
}

void UIToggleMenuItem::RestoreOriginalColours() {
  _selected = false;
  // Under the pointer the item keeps its highlight until the pointer leaves.
  if (_onHover) {
    Paint(ColourController::HoverAndSelectedBtnColour());
    return;
  }
  if (auto* i = _iconBackground.get()) i->colour = _originalIconColour;
  if (auto* t = _textBackground.get()) t->colour = _originalTextColour;
}

void UIToggleMenuItem::SetSelectedColour() {
  _selected = true;
  Paint(_onHover ? ColourController::HoverAndSelectedBtnColour() : ColourController::SelectedColour());
}

void UIToggleMenuItem::SetColour(bool isOn) {
  if (isOn) SetSelectedColour();
  else RestoreOriginalColours();
}

void UIToggleMenuItem::OnPointerEnter(engine::ui::PointerEventData&) {
  _onHover = true;
  Paint(_selected ? ColourController::HoverAndSelectedBtnColour() : ColourController::HoverBtnColour());
}

void UIToggleMenuItem::OnPointerExit(engine::ui::PointerEventData&) {
  // Cleared first, because both calls below choose their colour by it.
  _onHover = false;
  // The toggle itself is asked here, which brings `_selected` back in line with it; without a
  // toggle the item counts as off.
  if (_thisToggle && _thisToggle->isOn()) SetSelectedColour();
  else RestoreOriginalColours();
}
