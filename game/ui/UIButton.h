#pragma once
// Base of every action button: a click on the button widget calls OnButtonPressed, whose
// base step raises the global button-pressed event (the click sound listens to it). A toggle
// on the same object raises that event on every change, so toggles click too.
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Quillon::UI {

class UIButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> btn;

  static inline engine::Event<> onUIButtonPressedE;

  // Subclasses call the base first, then do their own work.
  virtual void OnButtonPressed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken clickToken_ = 0;
  engine::EventToken toggleToken_ = 0;
  engine::Ref<engine::ui::Toggle> toggle_;
};

}  // namespace Quillon::UI
