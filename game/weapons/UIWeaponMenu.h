#pragma once
// Opens one weapon sub-menu at a time: a new category waits until the one that is moving
// has finished, then the old one closes as the new one opens.
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "game/ui/Tween.h"

namespace Quillon::Tween {

class UIWeaponMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> _weaponCustomisation;
  engine::Ref<Tween> _currentTween;
  engine::Ref<Tween> _nextTween;
  engine::Ref<engine::ui::Image> _currentWeaponImage;

  void ShowWeaponMenu(Tween* tween);
  void SelectedWeaponIcon(engine::ui::Image* image);

 protected:
  void Awake() override;
  void Update() override;

 private:
  static engine::ui::Image* ImageOn(Tween* tween);
};

}  // namespace Quillon::Tween
