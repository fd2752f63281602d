/*
 * Folds the settings of the groups on an object and its ancestors into one Effect.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace engine::ui {

CanvasGroup::Effect CanvasGroup::EffectOn(const SceneObject& object) {
  Effect e;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->sceneObject().GetComponent<CanvasGroup>();
    if (!g || !g->isActiveAndEnabled()) continue;
    // Nested fades multiply: 0.5 inside 0.5 gives 0.25.
    e.alpha *= g->alpha;
    e.interactable = e.interactable && g->interactable;
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    // Checked after this group is folded in, so it still counts itself.
    if (g->ignoreParentGroups) break;
  }
  return e;
}

}  // namespace engine::ui
