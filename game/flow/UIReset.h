/*
 * Joins a reset button to a scene-change event through one shared instance, which registers on
 * waking and must exist for a press to have any effect.
 */
#pragma once
// Restarts the running scenario: the reset button's target.
#include "engine/core/Core.h"
#include "game/ui/UIButton.h"

class UIReset : public engine::Behaviour {
 public:
  static inline engine::Event<const engine::Template*> onSetSceneE;
  static UIReset* instance() { return s_instance.get(); }

  void OnButtonClickReset();

 protected:
  void Awake() override { s_instance = this; }
  void OnDestroy() override {
    // A newer instance that has already taken the slot stays registered.
    if (s_instance.get() == this) s_instance.Reset();
  }

 private:
  static inline engine::Ref<UIReset> s_instance;
};

class UIButtonReset : public Quillon::UI::UIButton {
 public:
  void OnButtonPressed() override;
};
