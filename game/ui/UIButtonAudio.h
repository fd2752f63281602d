#pragma once
// Shows whether sound is on ("enableSound" is 1) with a localised text and an icon.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonAudio : public UIButton {
 public:
  static inline engine::Event<> onButtonPressedE;
  engine::Ref<engine::ui::Text> audioText;
  std::string audioOnJsonKey = "audio.on";
  std::string audioOffJsonKey = "audio.off";
  engine::Ref<engine::ui::Image> audioIcon;
  engine::ui::Sprite audioOnSprite;
  engine::ui::Sprite audioOffSprite;

  void OnButtonPressed() override;
  void Refresh();

 protected:
  void Start() override { Refresh(); }
};

}  // namespace Quillon::UI
