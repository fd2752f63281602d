#pragma once
// A scenario button of the scenario list.
#include "engine/core/Core.h"
#include "game/ui/UIButton.h"

class UIButtonSelectScene : public Quillon::UI::UIButton {
 public:
  const engine::Template* scene = nullptr;
  static inline engine::Event<const engine::Template*> onSetSceneE;

  const engine::Template* GetScene() const { return scene; }
  void OnButtonPressed() override;
};
