/*
 * Clears the selection by two routes that share Deselect: the pointer handler, and the button's
 * click event, joined in Awake and left by token in OnDestroy.
 */
#include "game/ui/UIButtonDeselectOnClick.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

void UIButtonDeselectOnClick::Deselect() {
  if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->SetSelectedGameObject(nullptr);
}

void UIButtonDeselectOnClick::Awake() {
  if (auto* b = GetComponent<engine::ui::Button>()) token_ = b->onClick.Add([] { Deselect(); });
}

void UIButtonDeselectOnClick::OnDestroy() {
  if (auto* b = GetComponent<engine::ui::Button>()) b->onClick.Remove(token_);
}
