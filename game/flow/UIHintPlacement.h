#pragma once
// Keeps the hint line just above what the weapon menu shows: above the open row, or above the
// category bar once the row is folded. When that would bring it over the middle of the play
// area (a short window with the row open), it moves to the top centre, between the game's
// controls and the faction list, where its label shrinks to fit.
#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"

namespace Quillon::Tween {
class UIWeaponMenu;
}

namespace Quillon::UI {

class UIHintPlacement : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> hint;
  // The label inside, which takes the hint's height (two lines at the top).
  engine::Ref<engine::ui::RectTransform> label;
  engine::Ref<Tween::UIWeaponMenu> menu;
  // Canvas units from the bottom edge to the hint with the row folded and open.
  float bottomFolded = 0.0f;
  float bottomOpen = 0.0f;
  float width = 560.0f;
  float height = 44.0f;
  float topHeight = 64.0f;
  // Kept free on each side at the top: the five controls reach 368 in from the left, the
  // faction list 312 from the right.
  float topSideReserve = 380.0f;
  float topMargin = 16.0f;
  // What must stay clear below the middle of the play area.
  float centreClearance = 20.0f;

  bool atTop() const { return atTop_; }

 protected:
  void LateUpdate() override;

 private:
  bool atTop_ = false;
};

}  // namespace Quillon::UI
