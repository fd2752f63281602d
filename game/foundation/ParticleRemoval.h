#pragma once
#include "engine/core/Core.h"

// Takes a one-shot effect away a while after it appears: destroyed, or given back to its pool
// when it came from one.
class ParticleRemoval : public engine::Behaviour {
 public:
  float removalTime = 5.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine RemoveAfterDelay();
  // A pooled effect comes back many times: timed by the clock each frame, as a routine per
  // use would allocate. Below 0 while nothing is timed.
  double repoolAt_ = -1.0;
};
