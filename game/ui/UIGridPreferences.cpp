/*
 * Gathers slider and picker changes into one flag, which LateUpdate turns into a store once the
 * interval has passed and OnDisable flushes at once.
 */
#include "game/ui/UIGridPreferences.h"

#include "engine/ui/Slider.h"
#include "game/settings/SetGrid.h"
#include "game/ui/ColourPicker.h"

namespace Quillon::UI {

void UIGridPreferences::Start() { Listen(); }

void UIGridPreferences::Listen() {
  // Keeps a repeated call from subscribing twice.
  if (listening_) return;
  listening_ = true;
  if (engine::ui::Slider* s = intensitySlider.get()) s->onValueChanged.Add([this](float) { MarkChanged(); }, this);
  if (ColourPicker* p = picker.get()) p->onColourPickedE.Add([this](glm::vec4) { MarkChanged(); }, this);
}

void UIGridPreferences::StoreIfChanged() {
  if (!changed_) return;
  changed_ = false;
  lastStore_ = engine::Time::realtimeAsDouble();
  if (SetGrid* grid = SetGrid::instance.get()) grid->SetGridPreferences();
}

void UIGridPreferences::ResetToDefaults() {
  changed_ = false;
  if (SetGrid* grid = SetGrid::instance.get()) {
    grid->SetDefaults();
    // Set without notifying, so the slider's own listener does not mark the reset as a new edit.
    if (engine::ui::Slider* s = intensitySlider.get()) s->SetValueWithoutNotify(grid->gridAlpha);
    if (ColourPicker* p = picker.get()) p->SetHSV(grid->gridColour);
  }
}

void UIGridPreferences::LateUpdate() {
  // After a store at 10.0 s, a change at 10.2 s waits until 10.5 s, while one at 12 s is stored in
  // the same frame. The very early starting value of lastStore_ lets the first change through
  // without a wait.
  if (changed_ && engine::Time::realtimeAsDouble() - lastStore_ >= kStoreInterval) StoreIfChanged();
}

void UIGridPreferences::OnDisable() { StoreIfChanged(); }

void UIGridPreferences::OnDestroy() {
  if (engine::ui::Slider* s = intensitySlider.get()) s->onValueChanged.RemoveOwner(this);
  if (ColourPicker* p = picker.get()) p->onColourPickedE.RemoveOwner(this);
}

}  // namespace Quillon::UI
