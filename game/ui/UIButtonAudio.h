#pragma once
// Shows whether sound is on ("enableSound" is 1) with a text key and an icon.
#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonAudio : public UIButton {
 public:
  static inline engine::Event<> onButtonPressedE;
  // Seam to the localisation: gives a text element a key and re-reads it. Without it the
  // key itself is shown.
  static inline std::function<void(engine::ui::Text& text, const std::string& key)> setLocalisedKey;

  engine::Ref<engine::ui::Text> audioText;
  std::string audioOnJsonKey = "SOUND_ON";
  std::string audioOffJsonKey = "SOUND_OFF";
  engine::Ref<engine::ui::Image> audioIcon;
  engine::ui::Sprite audioOnSprite;
  engine::ui::Sprite audioOffSprite;

  void OnButtonPressed() override;
  void Refresh();

 protected:
  void Start() override { Refresh(); }
};

}  // namespace Quillon::UI
