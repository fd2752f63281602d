#pragma once
// The graphics quality button: each press asks for the next level, and a row of pips shows the
// level in effect (pip i lit when i <= level, so level 0 lights one).
#include <vector>

#include "engine/ui/Image.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonGraphics : public UIButton {
 public:
  std::vector<engine::Ref<engine::ui::Image>> graphicsPip;
  engine::ui::Sprite graphicsOn;
  engine::ui::Sprite graphicsOff;

  void OnButtonPressed() override;
  void GraphicsChanged(int graphicsLevel);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

}  // namespace Quillon::UI
