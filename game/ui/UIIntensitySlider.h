#pragma once
// Binds the slider on the same object to a global shader value (the grid's intensity): it starts
// at the value and writes every change back at once.
#include <string>

#include "engine/core/Core.h"

namespace engine::ui {
class Slider;
}

class UIIntensitySlider : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Slider> slider;
  std::string shaderValue;

  void SetInitialValue();
  void OnValueChanged();

 protected:
  void Start() override;
  void OnDestroy() override;
};
