#pragma once
// Base of the weapon and faction toggles: colours its background (and icon) by state.
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

class UIToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Image> icon;

  // Subclasses call the base (recolouring) first, then act on the toggle's state.
  virtual void ToggleValueChanged(engine::ui::Toggle* inputToggle);

 protected:
  // True during the first call from Start, which only shows the initial state.
  bool showingInitialState = false;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::EventToken token_ = 0;
  engine::Ref<engine::ui::Toggle> listened_;
};
