/*
 * Announces a press and then redraws the caption and icon from the stored sound setting, which
 * this code reads but does not write.
 */
#include "game/ui/UIButtonAudio.h"

#include "engine/platform/Preferences.h"
#include "game/ui/UILocalisedText.h"

namespace Quillon::UI {

void UIButtonAudio::OnButtonPressed() {
  UIButton::OnButtonPressed();
  if (onButtonPressedE.HasListeners()) onButtonPressedE.Raise();
  // Comes after the event, so a setting changed by a listener during the raise is what gets shown.
  Refresh();
}

void UIButtonAudio::Refresh() {
  // A missing setting reads as 0 and so shows as off.
  const bool on = engine::Preferences::Shared().GetInt("enableSound", 0) == 1;
  if (engine::ui::Text* t = audioText.get()) {
    const std::string& key = on ? audioOnJsonKey : audioOffJsonKey;
    if (auto* localised = t->GetComponent<Localisation::UILocalisedText>()) {
      localised->jsonKey = key;
      localised->UpdateLocale();
    } else {
      t->text = Localisation::Localised(key);
    }
  }
  if (engine::ui::Image* i = audioIcon.get()) i->sprite = on ? audioOnSprite : audioOffSprite;
}

}  // namespace Quillon::UI
