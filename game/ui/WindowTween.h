#pragma once
// Grows a panel's rectangle first in width, then in height, then pops its contents in with
// the ScaleTween on the same object; closing runs backwards and deactivates the panel.
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/Tween.h"

namespace Quillon::Tween {

class WindowTween : public Tween {
 public:
  std::function<void()> onFinishedEvent;
  float tweenSpeed = 7500.0f;
  engine::Ref<engine::ui::Image> buttonImage;
  engine::Ref<engine::ui::Image> iconImage;
  glm::vec2 rectSize{800.0f, 600.0f};
  CurrentState currentState = CurrentState::Idle;
  engine::Ref<ScaleTween> scaleTween;
  glm::vec2 startScale{0.0f, 100.0f};
  glm::vec2 currentScale{0.0f, 100.0f};
  engine::Ref<engine::ui::RectTransform> rect;
  bool scaleIn = false;
  bool scaleY = false;

  void TriggerTransition(bool close) override;
  void CheckTween() override;
  bool CheckIdle() const override { return currentState == CurrentState::Idle; }
  bool CheckOpen() const override { return scaleIn; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Finish();
};

}  // namespace Quillon::Tween
