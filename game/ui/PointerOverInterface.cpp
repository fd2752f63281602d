/*
 * Puts several questions to the current event system and stops at the first yes, with the raycast
 * last. Without an event system the answer is no.
 */
#include "game/ui/PointerOverInterface.h"

#include <algorithm>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "game/foundation/Layers.h"

namespace Quillon::UI {

using engine::ui::EventSystem;

// The hit list is static and shared between calls, so this must stay on one thread.
bool IsPointerOverUIObject() {
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  // Asked every frame: the hit list keeps its capacity.
  static std::vector<engine::ui::RaycastResult> hits;
  es->RaycastAll(es->input().mousePosition, hits);
  return std::any_of(hits.begin(), hits.end(), [](const engine::ui::RaycastResult& r) { return r.object->layer() == Layers::Interface; });
}

bool IsPointerOverInterface() {
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  if (es->IsPointerOverGameObject()) return true;
  const engine::ui::UiInputState& in = es->input();
  if (in.touchCount > 0 && es->IsPointerOverGameObject(in.touches[0].fingerId)) return true;
  // Counts wherever the pointer is, so a selected interface object keeps answering true until it
  // is deselected.
  if (const engine::SceneObject* selected = es->currentSelectedGameObject(); selected && selected->layer() == Layers::Interface)
    return true;
  return IsPointerOverUIObject();
}

}  // namespace Quillon::UI
