#pragma once
// A ring or flash that grows from nothing to `endRadius` over `duration` seconds while it fades
// out, then hides itself.
#include "engine/core/Core.h"

class ShockRing : public engine::Behaviour {
 public:
  float endRadius = 100.0f;
  float duration = 1.5f;

 protected:
  void Start() override;
  void Update() override;

 private:
  float age_ = 0.0f;
};
