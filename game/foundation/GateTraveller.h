#pragma once
// What a gate finds on an object that enters it and can be sent on: the piloted ship (and
// later anything else that travels). The gate lives above the travellers, so it reaches them
// through this receiver rather than their classes.
#include "engine/core/Core.h"

namespace Quillon::Damage {

class GateTraveller : public engine::Behaviour {
 public:
  // The traveller has entered `gate` and should come out at its place and facing.
  virtual void SetNewGateLocation(engine::SceneObject& gate) = 0;
};

}  // namespace Quillon::Damage
