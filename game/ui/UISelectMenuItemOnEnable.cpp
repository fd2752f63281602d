/*
 * Selects its object and paints its menu entry after a delay; enabling again drops the pending
 * call and restarts the wait.
 */
#include "game/ui/UISelectMenuItemOnEnable.h"

#include "engine/ui/EventSystem.h"
#include "game/ui/UIMenuItem.h"

void UISelectMenuItemOnEnable::OnEnable() {
  CancelInvoke();
  Invoke("SelectMenuItem", kDelay, [this] {
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->SetSelectedGameObject(&sceneObject());
    if (UIMenuItem* item = GetComponent<UIMenuItem>()) item->OnSelect();
  });
}
