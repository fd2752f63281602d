#pragma once
// The menu's extras: the achievements window, the outside links and the sign-in; and the
// review dialog the game screen shows when the review prompt is due.
#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "game/services/DesktopServices.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

// Built closed under `canvas`, with the achievements window beside it; returns the panel.
engine::SceneObject* BuildExtrasPanel(engine::SceneObject& canvas);
// Built closed under `canvas`; returns the object that holds the dialog.
engine::SceneObject* BuildReviewDialog(engine::SceneObject& canvas);
// The managers kept for the whole run (review prompt, account, achievement tracking, links);
// made by the first scene that asks.
void AddPlatformServiceManagers();

// Lists every achievement, locked or unlocked with its date, each time it opens.
class AchievementsWindowView : public engine::Behaviour, public Services::AchievementsWindow {
 public:
  engine::Ref<engine::SceneObject> window;
  std::vector<engine::Ref<engine::ui::Text>> states;

  void ShowAchievementsWindow() override;
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Answers one review flow with the player's choice. One that goes away unanswered counts as
// "Later", so the flow never hangs.
class ReviewDialogView : public engine::Behaviour, public Services::ReviewPrompt {
 public:
  engine::Ref<engine::SceneObject> dialog;

  void ShowReviewPrompt(std::function<void(Services::ReviewChoice)> done) override;
  void Choose(Services::ReviewChoice choice);
  bool showing() const { return static_cast<bool>(pending_); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::function<void(Services::ReviewChoice)> pending_;
};

class UIButtonReviewChoice : public UIButton {
 public:
  engine::Ref<ReviewDialogView> view;
  Services::ReviewChoice choice = Services::ReviewChoice::Later;

  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (view) view->Choose(choice);
  }
};

}  // namespace Quillon::UI
