#pragma once
// A volume slider with a mute button: the icon shows whether the channel is audible, the
// button toggles between muted (0.01) and full, and A/D or the arrows nudge it while selected.
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class UISliderBase : public engine::Behaviour {
 public:
  static constexpr float kMuted = 0.01f;

  engine::Ref<engine::ui::Slider> _slider;
  engine::Ref<engine::ui::Image> _icon;
  engine::ui::Sprite _audioOn;
  engine::ui::Sprite _audioOff;
  engine::Ref<engine::ui::Button> _btn;

  virtual void VolumeUpdated(float volume) { UpdateIcon(); }
  virtual void OnButtonPressed();
  void UpdateIcon();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::EventToken clickToken_ = 0;
  engine::EventToken valueToken_ = 0;
};

class UISliderMusic : public UISliderBase {
 public:
  void VolumeUpdated(float volume) override;
  void OnButtonPressed() override;

 protected:
  void Start() override;
};

class UISliderSoundEffect : public UISliderBase {
 public:
  void VolumeUpdated(float volume) override;
  void OnButtonPressed() override;

 protected:
  void Start() override;
};
