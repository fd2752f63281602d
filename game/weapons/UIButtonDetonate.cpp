/*
 * While enabled, the button listens for the remote weapon event and turns its canvas group on when
 * it comes.
 */
#include "game/weapons/UIButtonDetonate.h"

#include "game/settings/ColourController.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

using Core::ColourController;
using Weapons::WeaponController;

void UIButtonDetonate::Awake() {
  UIButton::Awake();
  group = GetComponent<engine::ui::CanvasGroup>();
}

void UIButtonDetonate::OnEnable() { token_ = WeaponController::onRemoteWeaponUsedE.Add([this] { SetVisibility(); }); }

void UIButtonDetonate::OnDisable() { WeaponController::onRemoteWeaponUsedE.Remove(token_); }

void UIButtonDetonate::SetVisibility() { ColourController::SetCanvas(group.get(), true); }

void UIButtonDetonate::OnButtonPressed() {
  UIButton::OnButtonPressed();
  WeaponController::UseRemoteWeapon();
  // Hidden last, after the weapons have been used, so an event raised during that call cannot
  // leave the button showing.
  ColourController::SetCanvas(group.get(), false);
}

}  // namespace Quillon::UI
