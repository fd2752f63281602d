/*
 * Runs the switch between weapon sub-menus and the highlight colours that go with it. A request
 * made while the current tween is moving is parked in _nextTween, and Update hands it back to
 * ShowWeaponMenu once that tween is idle. Icon selection is tracked separately and does not touch
 * the tweens.
 */
#include "game/weapons/UIWeaponMenu.h"

#include "game/settings/ColourController.h"

namespace Quillon::Tween {

using Core::ColourController;

engine::ui::Image* UIWeaponMenu::ImageOn(Tween* tween) {
  return tween ? tween->GetComponent<engine::ui::Image>() : nullptr;
}

void UIWeaponMenu::Awake() {
  if (Tween* t = _currentTween.get()) {
    t->TriggerTransition(true);
    t->TriggerTransition(false);
  }
}

void UIWeaponMenu::Update() {
  Tween* current = _currentTween.get();
  if (_nextTween && (!current || current->CheckIdle())) ShowWeaponMenu(_nextTween.get());
}

void UIWeaponMenu::ShowWeaponMenu(Tween* tween) {
  if (!tween) return;
  Tween* current = _currentTween.get();
  if (current && !current->CheckIdle()) {
    // One slot only: a later request made during the same movement replaces this one.
    _nextTween = tween;
    return;
  }
  if (tween != current || !current->CheckOpen())
    if (auto* img = ImageOn(tween)) img->colour = ColourController::SelectedColour();
  if (current && current->CheckOpen()) {
    if (auto* img = ImageOn(current)) img->colour = ColourController::DefaultColour();
    current->TriggerTransition(true);
  }
  tween->TriggerTransition(false);
  _currentTween = tween;
  // A served request must be cleared, or Update would trigger it again on the next idle frame.
  if (_nextTween.get() == tween) _nextTween.Reset();
}

void UIWeaponMenu::SelectedWeaponIcon(engine::ui::Image* image) {
  engine::ui::Image* previous = _currentWeaponImage.get();
  if (previous) previous->colour = ColourController::DefaultColour();
  // Picking the selected icon again deselects it and scales the customisation panel to nothing.
  // Null with nothing selected also ends up here.
  if (image == previous) {
    _currentWeaponImage.Reset();
    if (engine::SceneObject* panel = _weaponCustomisation.get()) panel->transform().SetLocalScale(glm::vec3(0.0f));
    return;
  }
  if (image) image->colour = ColourController::SelectedColour();
  _currentWeaponImage = image;
}

}  // namespace Quillon::Tween
