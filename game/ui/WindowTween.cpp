/*
 * Opens and closes a panel by resizing its rectangle a step per frame. TriggerTransition picks the
 * direction, Update calls CheckTween until the state is Idle again, and the contents' own tween
 * runs after the panel has grown or before it shrinks. `scaleY` says which axis moves: a finished
 * opening leaves it true and a finished closing false, so the next run starts on the right axis.
 */
#include "game/ui/WindowTween.h"

#include <algorithm>

#include "game/settings/ColourController.h"

namespace Quillon::Tween {

using Core::ColourController;

void WindowTween::Awake() {
  currentState = CurrentState::Idle;
  scaleTween = GetComponent<ScaleTween>();
  rect = GetComponent<engine::ui::RectTransform>();
  startScale = currentScale = glm::vec2(0.0f, 100.0f);
  if (auto* r = rect.get()) r->SetSize(glm::vec2(0.0f));
  sceneObject().SetActive(false);
}

void WindowTween::Update() {
  if (currentState != CurrentState::Idle) CheckTween();
}

void WindowTween::TriggerTransition(bool) {
  sceneObject().SetActive(true);
  ScaleTween* contents = scaleTween.get();
  // A request while the panel or its contents still move is dropped before `scaleIn` flips.
  if (currentState != CurrentState::Idle || (contents && !contents->CheckIdle())) return;
  scaleIn = !scaleIn;
  if (!scaleIn) {
    if (contents) contents->TriggerTransition(true);
    currentState = CurrentState::Shrink;
    if (auto* i = buttonImage.get()) i->colour = ColourController::DefaultColour();
    if (auto* i = iconImage.get()) i->colour = ColourController::DefaultIconColour();
  } else {
    if (auto* r = rect.get()) r->SetSize(startScale);
    currentState = CurrentState::Expand;
    if (auto* i = buttonImage.get()) i->colour = ColourController::SelectedColour();
    if (auto* i = iconImage.get()) i->colour = ColourController::SelectedIconColour();
  }
}

void WindowTween::CheckTween() {
  ScaleTween* contents = scaleTween.get();
  // On closing, this holds the panel at full size until the contents have finished.
  if (contents && !contents->CheckIdle()) return;
  // With a RealStep of 0.016 and the default speed, d is 120: the width reaches 800 in seven
  // steps, then the height goes from 100 to 600 in five.
  const float d = tweenSpeed * RealStep();
  auto near = [](glm::vec2 a, glm::vec2 b) {
    const glm::vec2 v = a - b;
    return glm::dot(v, v) < 1e-10f;
  };
  if (currentState == CurrentState::Expand) {
    if (scaleY) {
      // std::clamp needs its bounds in order, so `rectSize` must be no less than `startScale` on
      // both axes, here at least 100 high.
      currentScale.y = std::clamp(currentScale.y + d, startScale.y, rectSize.y);
    } else {
      currentScale.x = std::clamp(currentScale.x + d, startScale.x, rectSize.x);
      if (currentScale.x >= rectSize.x) scaleY = true;
    }
    if (near(currentScale, rectSize)) {
      if (auto* r = rect.get()) r->SetSize(currentScale);
      currentState = CurrentState::Idle;
      if (contents) contents->TriggerTransition(false);
      if (onFinishedEvent) onFinishedEvent();
      return;
    }
  } else if (currentState == CurrentState::Shrink) {
    if (scaleY) {
      currentScale.y = std::clamp(currentScale.y - d, startScale.y, rectSize.y);
      if (currentScale.y <= startScale.y) scaleY = false;
    } else {
      currentScale.x = std::clamp(currentScale.x - d, startScale.x, rectSize.x);
    }
    if (near(currentScale, startScale)) {
      // Set before the callback, so code it runs finds the tween idle, though the object is still
      // active.
      currentState = CurrentState::Idle;
      if (onFinishedEvent) onFinishedEvent();
      if (auto* r = rect.get()) r->SetSize(glm::vec2(0.0f));
      sceneObject().SetActive(false);
      return;
    }
  }
  if (auto* r = rect.get()) r->SetSize(currentScale);
}

}  // namespace Quillon::Tween
