#pragma once
// What jumps between gates when it flies into one: the AI ships and the piloted ship. A gate
// finds this on the object that touched it (or on its body's object), as the damage dispatch
// finds its receivers, so the gates never need to know the kinds of craft above them.
#include "engine/core/Core.h"

namespace Quillon::Travel {

enum class GateOutcome {
  Passed,  // nothing happened: too soon after a jump or an entry, or nowhere to go
  Jumped,  // now at the exit gate
  Left,    // gone from the scene
};

class GateTraveller : public engine::Behaviour {
 public:
  // `exitGate` is a random other gate of the scene, null when there is none. A craft that is
  // leaving leaves at any gate; a jump needs somewhere to go.
  virtual GateOutcome SetNewGateLocation(engine::SceneObject* exitGate) = 0;
};

}  // namespace Quillon::Travel
