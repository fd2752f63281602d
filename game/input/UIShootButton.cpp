/*
 * Merges pointer and trigger into one held state and reports its changes to the weapon controller
 * and to `onShootE`. Each handler notes `held()`, updates its own flag, then lets `Changed`
 * compare.
 */
#include "game/input/UIShootButton.h"

#include "engine/input/Input.h"
#include "game/weapons/WeaponController.h"

using Quillon::Weapons::WeaponController;

void UIShootButton::OnPointerDown(engine::ui::PointerEventData&) {
  const bool was = held();
  pointerHeld_ = true;
  Changed(was);
}

void UIShootButton::OnPointerUp(engine::ui::PointerEventData&) {
  const bool was = held();
  pointerHeld_ = false;
  Changed(was);
}

// Hidden while held: the weapon must not go on firing.
void UIShootButton::OnDisable() {
  const bool was = held();
  pointerHeld_ = triggerHeld_ = false;
  Changed(was);
}

void UIShootButton::Update() {
  const bool was = held();
  triggerHeld_ = engine::Input::GetPadTrigger(secondary ? engine::PadTrigger::Left : engine::PadTrigger::Right) >
                 kTriggerPressed;
  Changed(was);
}

void UIShootButton::Changed(bool wasHeld) {
  const bool now = held();
  // If the trigger is still pulled when the finger lifts, `held()` stays true and no release is
  // sent.
  if (now == wasHeld) return;
  if (WeaponController::instanceExists()) {
    if (secondary)
      WeaponController::instance()->OnShootButtonUseSecondaryWeapon(now);
    else
      WeaponController::instance()->OnShootButtonUseWeapon(now);
  }
  if (onShootE.HasListeners()) onShootE.Raise(secondary, now);
}
