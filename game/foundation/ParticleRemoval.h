#pragma once
#include "engine/core/Core.h"

// Destroys its object a while after creation: for one-shot effects that are not pooled.
class ParticleRemoval : public engine::Behaviour {
 public:
  float removalTime = 5.0f;

 protected:
  void Awake() override;

 private:
  engine::Routine RemoveAfterDelay();
};
