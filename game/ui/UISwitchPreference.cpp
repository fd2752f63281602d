/*
 * Shows and flips a stored on/off preference. The preference itself is the only state: a press
 * writes the opposite of isOn and saves, then Refresh reads it back to place the knob and colour
 * the track.
 */
#include "game/ui/UISwitchPreference.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/settings/ColourController.h"

namespace Quillon::UI {

// A key never stored reads as 0, so the switch starts off.
bool UISwitchPreference::isOn() const { return engine::Preferences::Shared().GetInt(preferenceKey, 0) == 1; }

void UISwitchPreference::OnButtonPressed() {
  UIButton::OnButtonPressed();
  engine::Preferences& prefs = engine::Preferences::Shared();
  prefs.SetInt(preferenceKey, isOn() ? 0 : 1);
  if (!prefs.Save()) engine::Log::Warn("preference {} not saved", preferenceKey);
  Refresh();
}

void UISwitchPreference::Refresh() {
  const bool on = isOn();
  if (engine::ui::Image* t = track.get())
    t->colour = on ? Core::ColourController::SelectedColour() : Core::ColourController::DefaultColour();
  if (engine::ui::RectTransform* k = knob.get()) k->anchoredPosition.x = on ? knobTravel : -knobTravel;
}

}  // namespace Quillon::UI
