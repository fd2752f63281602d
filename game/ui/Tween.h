#pragma once
// Base of the menu animations. All of them run on real time, so menus move at the same
// speed whatever the game's time scale.
#include "engine/core/Core.h"

namespace Quillon::Tween {

class Tween : public engine::Behaviour {
 public:
  enum class CurrentState { Expand = 0, Idle = 1, Shrink = 2 };

  // Real seconds before the first animation of the tween's life starts.
  float delayTransition = 0.0f;

  virtual void TriggerTransition(bool close) = 0;
  virtual void CheckTween() = 0;
  virtual bool CheckIdle() const { return false; }
  virtual bool CheckOpen() const { return false; }

 protected:
  // The real-time frame step.
  static float RealStep();
};

using CurrentState = Tween::CurrentState;

}  // namespace Quillon::Tween
