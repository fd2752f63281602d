/*
 * Paints a menu entry's two backgrounds by hover and selection. Awake records the resting colours,
 * the select and pointer callbacks paint over them, and RestoreOriginalColours puts them back from
 * the stored fields. Hover is a flag held here, while selection is asked of the event system
 * whenever the pointer enters or leaves.
 */
#include "game/ui/UIMenuItem.h"

#include "engine/ui/EventSystem.h"
#include "game/settings/ColourController.h"

using Quillon::Core::ColourController;

void UIMenuItem::Awake() {
  if (auto* i = _iconBackground.get()) originalIconColour = i->colour;
  if (auto* t = _textBackground.get()) originalTextColour = t->colour;
}

void UIMenuItem::OnEnable() {
  // Drops a delayed select still pending, which would otherwise paint the entry after this reset.
  CancelInvoke();
  RestoreOriginalColours();
}

void UIMenuItem::OnDisable() { RestoreOriginalColours(); }

void UIMenuItem::Paint(glm::vec4 c) {
  if (auto* i = _iconBackground.get()) i->colour = c;
  if (auto* t = _textBackground.get()) t->colour = c;
}

void UIMenuItem::OnSelect() {
  Paint(_onHover ? ColourController::HoverAndSelectedBtnColour() : ColourController::SelectedColour());
}

void UIMenuItem::OnDeselect() { RestoreOriginalColours(); }

void UIMenuItem::RestoreOriginalColours() {
  if (auto* i = _iconBackground.get()) i->colour = originalIconColour;
  if (auto* t = _textBackground.get()) t->colour = originalTextColour;
}

void UIMenuItem::OnSelectDelay() {
  CancelInvoke();
  Invoke("OnSelect", _delayOnSelect, [this] { OnSelect(); });
}

bool UIMenuItem::IsSelectedObject() const {
  const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  return es && es->currentSelectedGameObject() == &sceneObject();
}

void UIMenuItem::OnPointerEnter(engine::ui::PointerEventData&) {
  _onHover = true;
  Paint(IsSelectedObject() ? ColourController::HoverAndSelectedBtnColour() : ColourController::HoverBtnColour());
}

void UIMenuItem::OnPointerExit(engine::ui::PointerEventData&) {
  // Cleared first, since OnSelect picks its colour by this flag.
  _onHover = false;
  if (IsSelectedObject()) OnSelect();
  else RestoreOriginalColours();
}
