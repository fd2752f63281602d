#pragma once
// Shown once a remote weapon has been placed; pressing it sets all of them off and hides it.
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonDetonate : public UIButton {
 public:
  engine::Ref<engine::ui::CanvasGroup> group;

  void SetVisibility();
  void OnButtonPressed() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventToken token_ = 0;
};

}  // namespace Quillon::UI
