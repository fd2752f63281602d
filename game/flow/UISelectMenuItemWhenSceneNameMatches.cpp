/*
 * On each enable, waits kDelay and then compares the object's name with the active scenario's: a
 * match takes the selection, anything else gets its original colours back.
 */
#include "game/flow/UISelectMenuItemWhenSceneNameMatches.h"

#include "engine/ui/EventSystem.h"
#include "game/ui/UIMenuItem.h"

void UISelectMenuItemWhenSceneNameMatches::OnEnable() {
  Invoke("SelectWhenMatching", kDelay, [this] {
    UIMenuItem* item = GetComponent<UIMenuItem>();
    const std::string active = activeSceneName ? activeSceneName() : std::string();
    // With activeSceneName unset the name is empty, which counts as no match.
    if (!active.empty() && active == sceneObject().name()) {
      if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->SetSelectedGameObject(&sceneObject());
      if (item) item->OnSelect();
    } else if (item) {
      item->RestoreOriginalColours();
    }
  });
}
