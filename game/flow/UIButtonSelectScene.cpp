#include "game/flow/UIButtonSelectScene.h"

#include "game/flow/GameUI.h"

void UIButtonSelectScene::OnButtonPressed() {
  UIButton::OnButtonPressed();
  GameUI::SwitchSelectedScene(&sceneObject());
  if (onSetSceneE.HasListeners()) onSetSceneE.Raise(scene);
}
