#pragma once
// A fire button beside the stick: held down, the piloted ship fires its primary (or, with
// `secondary`, its secondary) weapon. The gamepad's right trigger holds the primary button and
// its left trigger the secondary one. Presses and releases are raised on `onShootE` (secondary,
// held) as well as passed to the weapon controller.
#include "engine/core/Core.h"
#include "engine/ui/EventData.h"

class UIShootButton : public engine::Behaviour,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
 public:
  static constexpr float kTriggerPressed = 0.5f;
  static inline engine::Event<bool, bool> onShootE;

  bool secondary = false;

  bool held() const { return pointerHeld_ || triggerHeld_; }

  void OnPointerDown(engine::ui::PointerEventData&) override;
  void OnPointerUp(engine::ui::PointerEventData&) override;

 protected:
  void OnDisable() override;
  void Update() override;

 private:
  bool pointerHeld_ = false;
  bool triggerHeld_ = false;
  void Changed(bool wasHeld);
};
