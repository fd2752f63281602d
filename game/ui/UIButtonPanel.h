#pragma once
// A button that opens, closes or toggles a panel.
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonPanel : public UIButton {
 public:
  enum class Action { Toggle, Open, Close };

  engine::Ref<engine::SceneObject> panel;
  Action action = Action::Toggle;

  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    engine::SceneObject* p = panel.get();
    if (!p) return;
    p->SetActive(action == Action::Open || (action == Action::Toggle && !p->activeSelf()));
  }
};

}  // namespace Quillon::UI
