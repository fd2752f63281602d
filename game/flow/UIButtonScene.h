#pragma once
// A button that asks for a scene: Play on the menu, Menu in the game.
#include "game/flow/SceneController.h"
#include "game/ui/UIButton.h"

namespace Quillon::SceneManagement {

class UIButtonScene : public UI::UIButton {
 public:
  SceneName sceneName = SceneName::Game;
  static inline engine::Event<SceneName> onButtonPressedE;

  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (onButtonPressedE.HasListeners()) onButtonPressedE.Raise(sceneName);
  }
};

}  // namespace Quillon::SceneManagement
