/*
 * Folds the hover, press and selection flags set by event callbacks into one state and writes that
 * state's tint to the target graphic. Enabled widgets sit in a shared list, which FindSelectable
 * scans to answer arrow moves. Select only asks the event system; the selection flag itself
 * changes in OnSelect and OnDeselect, and is cleared when the widget is disabled.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectOn(sceneObject()).interactable; }

void Selectable::Awake() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  all_.push_back(this);
  RefreshState();
}

void Selectable::OnDisable() {
  std::erase(all_, this);
  // Event dispatch skips disabled components, so an exit, up or deselect could be missed from here
  // on. Clearing the flags keeps the widget from coming back pressed or highlighted.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  RefreshState();
}

// The list holds raw pointers, so none may outlive its widget; erasing one that is already gone
// does nothing.
void Selectable::OnDestroy() { std::erase(all_, this); }

// Interactability, canvas groups and tints can change without any callback, so the state is worked
// out again on every update.
void Selectable::Update() { RefreshState(); }

void Selectable::RefreshState() {
  State s = State::Normal;
  // The order sets the priority: a selected widget under the pointer shows Highlighted, and
  // Disabled overrides everything.
  if (!IsInteractable()) s = State::Disabled;
  else if (pointerDown_) s = State::Pressed;
  else if (pointerInside_) s = State::Highlighted;
  else if (hasSelection_) s = State::Selected;
  state_ = s;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (s) {
    case State::Normal: g->stateTint = tints.normal; break;
    case State::Highlighted: g->stateTint = tints.highlighted; break;
    case State::Pressed: g->stateTint = tints.pressed; break;
    case State::Selected: g->stateTint = tints.selected; break;
    case State::Disabled: g->stateTint = tints.disabled; break;
  }
}

glm::vec2 Selectable::screenCentre() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  return rt ? rt->LocalToScreenPoint(rt->rect().centre()) : glm::vec2(0.0f);
}

Selectable* Selectable::FindSelectable(glm::vec2 dir) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return nullptr;
  // The direction must not be zero, as it cannot be normalised.
  dir = glm::normalize(dir);
  // Measure from the edge facing the direction, so a wide neighbour is not skipped.
  const Rect sr = rt->screenRect();
  const glm::vec2 from = sr.centre() + dir * sr.size() * 0.5f;
  Selectable* best = nullptr;
  float bestScore = -1.0f;
  for (Selectable* s : all_) {
    if (s == this || !s->navigable || !s->IsInteractable() || !s->sceneObject().activeInHierarchy()) continue;
    const glm::vec2 v = s->screenCentre() - from;
    const float dot = glm::dot(dir, v);
    // Drops centres level with or behind the starting edge, which includes neighbours that overlap
    // this widget that far.
    if (dot <= 0.0f) continue;
    // Favour what lies straight ahead and near: the projection over the squared distance.
    const float score = dot / std::max(glm::dot(v, v), 1e-6f);
    // A centre 100 straight ahead scores 100 / 10000 = 0.01; one 50 ahead and 100 aside scores 50
    // / 12500 = 0.004 and loses. On a tie the earlier entry in the list stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

// An explicit neighbour is returned unchecked, even if it is not navigable. OnMove still tests
// that it is interactable, and if not the move goes nowhere instead of falling back to the search.
Selectable* Selectable::FindSelectableOnLeft() const { return selectOnLeft ? selectOnLeft.get() : FindSelectable({-1, 0}); }
Selectable* Selectable::FindSelectableOnRight() const { return selectOnRight ? selectOnRight.get() : FindSelectable({1, 0}); }
Selectable* Selectable::FindSelectableOnUp() const { return selectOnUp ? selectOnUp.get() : FindSelectable({0, 1}); }
Selectable* Selectable::FindSelectableOnDown() const { return selectOnDown ? selectOnDown.get() : FindSelectable({0, -1}); }

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&sceneObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  RefreshState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  RefreshState();
}
void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  if (navigable) Select();
  pointerDown_ = true;
  RefreshState();
}
void Selectable::OnPointerUp(PointerEventData&) {
  // Unlike the press, the release is taken even when not interactable, so a widget disabled while
  // held does not stay down.
  pointerDown_ = false;
  RefreshState();
}
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  RefreshState();
}
void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  RefreshState();
}

void Selectable::OnMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    case MoveDirection::None: break;
  }
  // The event is marked used only when the selection was passed on; otherwise it stays as it came.
  if (next && next->IsInteractable()) {
    next->Select();
    e.used = true;
  }
}

}  // namespace engine::ui
