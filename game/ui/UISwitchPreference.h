#pragma once
// An on/off switch stored as a preference (1 on, 0 off): pressing it flips and saves the value;
// the knob slides to the right and the track takes the selected colour when it is on.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UISwitchPreference : public UIButton {
 public:
  std::string preferenceKey;
  engine::Ref<engine::ui::Image> track;
  engine::Ref<engine::ui::RectTransform> knob;
  // How far the knob sits from the track's middle, either way.
  float knobTravel = 20.0f;

  bool isOn() const;
  void OnButtonPressed() override;
  void Refresh();

 protected:
  void Start() override { Refresh(); }
};

}  // namespace Quillon::UI
