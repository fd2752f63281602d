/*
 * Opens and closes a group of objects by scaling them. TriggerTransition flips `scaleIn` and picks
 * a state, Update advances each item's progress through CheckTween, and SetIdle ends the run.
 * Progress lives in `transition`, index for index with `objectsToTween`.
 */
#include "game/ui/ScaleTween.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "game/settings/ColourController.h"

namespace Quillon::Tween {

using Core::ColourController;

void ScaleTween::Awake() {
  transition.assign(objectsToTween.size(), 0.0f);
  currentState = CurrentState::Idle;
  // Closed items wait at zero scale, so staggered ones do not flash at full size on opening.
  if (!scaleIn)
    for (auto& r : objectsToTween)
      if (r) SetItemScale(*r, 0.0f);
}

void ScaleTween::Update() {
  if (currentState != CurrentState::Idle) CheckTween();
}

void ScaleTween::SetItemScale(engine::SceneObject& o, float s) { o.transform().SetLocalScale(glm::vec3(s)); }

void ScaleTween::SetButtonsEnabled(engine::SceneObject& o, bool enabled) {
  // Items stop taking clicks while they shrink, so a half-closed menu cannot be used.
  if (auto* s = o.GetComponent<engine::ui::Selectable>()) s->SetEnabled(enabled);
}

void ScaleTween::TriggerTransition(bool close) {
  // A request during a run is dropped, not queued. With `close` set the call can only close;
  // without it the call toggles.
  if (currentState != CurrentState::Idle) return;
  if (close && !scaleIn) return;
  scaleIn = !scaleIn;
  time = 0.0f;
  if (!scaleIn) {
    for (auto& r : objectsToTween)
      if (r) SetButtonsEnabled(*r, false);
    currentState = CurrentState::Shrink;
  } else {
    for (auto& r : objectsToTween) {
      if (!r) continue;
      if (auto* g = r->GetComponent<engine::ui::CanvasGroup>()) ColourController::SetCanvas(g, true);
      else r->SetActive(true);
    }
    currentState = CurrentState::Expand;
  }
}

void ScaleTween::CheckTween() {
  const float step = RealStep();
  // Counted down once and not reloaded here, so later runs start at once unless it is set again.
  if (delayTransition > 0.0f) {
    delayTransition -= step;
    return;
  }
  if (transition.size() != objectsToTween.size()) transition.resize(objectsToTween.size(), 0.0f);
  const bool opening = currentState == CurrentState::Expand;
  const size_t n = objectsToTween.size();
  for (size_t i = 0; i < n; ++i) {
    // Opening is staggered: item i waits until `time` reaches i. With 4 items, length 0.5 and
    // steps of 0.05, `time` grows by 0.4 an update, so item 1 starts on the fourth. Closing moves
    // all items together.
    if (length > 0.0f && opening && time < static_cast<float>(i)) continue;
    float& p = transition[i];
    p = std::clamp(p + (opening ? 6.0f : -6.0f) * step, 0.0f, 1.0f);
    if (engine::SceneObject* o = objectsToTween[i].get())
      SetItemScale(*o, opening ? scaleInCurve.Evaluate(p) : scaleOutCurve.Evaluate(p));
  }
  if (length > 0.0f) time += step * static_cast<float>(n) / length;
  // The test for an empty list must come first, as back() needs an element.
  if (n == 0 || (opening && transition.back() >= 1.0f) || (!opening && transition.back() <= 0.0f)) SetIdle();
}

void ScaleTween::SetIdle() {
  currentState = CurrentState::Idle;
  for (auto& r : objectsToTween) {
    if (!r) continue;
    // Clicks return only once opening has finished. Closed items are hidden the same way
    // TriggerTransition shows them: by canvas group if there is one, else by activation.
    if (scaleIn) {
      SetButtonsEnabled(*r, true);
    } else if (auto* g = r->GetComponent<engine::ui::CanvasGroup>()) {
      ColourController::SetCanvas(g, false);
    } else {
      r->SetActive(false);
    }
  }
}

void ScaleTween::TriggerTransitionInstant() {
  transition.assign(objectsToTween.size(), 0.0f);
  for (auto& r : objectsToTween)
    if (r) SetItemScale(*r, 0.0f);
  SetIdle();
  scaleIn = false;
}

void ScaleTween::AddObjects(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
  std::vector<engine::Ref<engine::SceneObject>> items;
  items.reserve(objects.size() + objectsToTween.size());
  // The first and last objects keep their places and the new ones replace whatever stood between:
  // [A, B, D] with [E] becomes [A, E, D]. A single object stays first.
  if (!objectsToTween.empty()) items.push_back(objectsToTween.front());
  items.insert(items.end(), objects.begin(), objects.end());
  if (objectsToTween.size() > 1) items.push_back(objectsToTween.back());
  objectsToTween = std::move(items);
  transition.resize(objectsToTween.size(), 0.0f);
}

}  // namespace Quillon::Tween
