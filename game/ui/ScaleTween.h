#pragma once
// Pops a list of UI items in one after another along a curve, and out together.
#include <vector>

#include "game/foundation/AnimationCurve.h"
#include "game/ui/Tween.h"

namespace Quillon::Tween {

class ScaleTween : public Tween {
 public:
  // Seconds over which the items' start times are spread when opening; <= 0: all at once.
  float length = 0.0f;
  std::vector<engine::Ref<engine::SceneObject>> objectsToTween;
  AnimationCurve scaleInCurve = AnimationCurve::PopIn();
  AnimationCurve scaleOutCurve = AnimationCurve::EaseInOut();
  bool scaleIn = false;
  CurrentState currentState = CurrentState::Idle;
  std::vector<float> transition;
  float time = 0.0f;

  void TriggerTransition(bool close) override;
  void TriggerTransitionInstant();
  void CheckTween() override;
  bool CheckIdle() const override { return currentState == CurrentState::Idle; }
  bool CheckOpen() const override { return scaleIn; }
  // Puts `objects` between the first and the last configured item.
  void AddObjects(const std::vector<engine::Ref<engine::SceneObject>>& objects);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SetIdle();
  static void SetItemScale(engine::SceneObject& o, float s);
  static void SetButtonsEnabled(engine::SceneObject& o, bool enabled);
};

}  // namespace Quillon::Tween
