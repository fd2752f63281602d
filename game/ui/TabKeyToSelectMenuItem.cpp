/*
 * Polls the input each frame and acts only while nothing is selected, so a held arrow key cannot
 * pull an existing selection back to the configured entry.
 */
#include "game/ui/TabKeyToSelectMenuItem.h"

#include "engine/ui/EventSystem.h"

using engine::ui::UiKey;

void TabKeyToSelectMenuItem::Update() {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  UIMenuItem* item = onTabSelectMenuItem.get();
  if (!es || !item || es->currentSelectedGameObject()) return;
  const auto& in = es->input();
  if (in.KeyDown(UiKey::Tab) || in.KeyHeld(UiKey::Left) || in.KeyHeld(UiKey::Right) || in.KeyHeld(UiKey::Up) ||
      in.KeyHeld(UiKey::Down))
    es->SetSelectedGameObject(&item->sceneObject());
}
