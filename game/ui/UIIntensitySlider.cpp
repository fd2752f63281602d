#include "game/ui/UIIntensitySlider.h"

#include "engine/render/Shader.h"
#include "engine/ui/Slider.h"

// At the first frame, so whoever builds the screen can name the value after adding the component.
void UIIntensitySlider::Start() {
  if (!slider) slider = GetComponent<engine::ui::Slider>();
  engine::ui::Slider* s = slider.get();
  if (!s) return;
  SetInitialValue();
  s->onValueChanged.Add([this](float) { OnValueChanged(); }, this);
  OnValueChanged();
}

void UIIntensitySlider::OnDestroy() {
  if (engine::ui::Slider* s = slider.get()) s->onValueChanged.RemoveOwner(this);
}

void UIIntensitySlider::SetInitialValue() {
  if (engine::ui::Slider* s = slider.get()) s->SetValueWithoutNotify(engine::Shader::GetGlobalFloat(shaderValue));
}

void UIIntensitySlider::OnValueChanged() {
  if (engine::ui::Slider* s = slider.get()) engine::Shader::SetGlobalFloat(shaderValue, s->value());
}
