/*
 * Passes the selected scenario to the scene-change event's listeners once the base button has
 * handled the press; without listeners nothing is raised.
 */
#include "game/flow/UIReset.h"

#include "game/flow/GameSceneController.h"

void UIReset::OnButtonClickReset() {
  if (onSetSceneE.HasListeners()) onSetSceneE.Raise(GameSceneController::SelectedScene);
}

void UIButtonReset::OnButtonPressed() {
  UIButton::OnButtonPressed();
  if (UIReset* reset = UIReset::instance())
    reset->OnButtonClickReset();
  else
    engine::Log::Error("UIButtonReset: the scene has no UIReset");
}
