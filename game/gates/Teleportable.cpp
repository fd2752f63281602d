/*
 * Moves a body to a gate while the class-wide permission is on, then refuses further jumps until
 * the cooldown routine has run.
 */
#include "game/gates/Teleportable.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/gates/Gate.h"

namespace Quillon::Gates {

void Teleportable::Awake() {
  rb = GetComponent<engine::Rigidbody2D>();
  // Each instance that wakes switches the permission off for all of them.
  CanTeleport = false;
}

Travel::GateOutcome Teleportable::SetNewGateLocation(engine::SceneObject* gate) {
  if (!CanTeleport || teleported || !gate || !sceneObject().activeInHierarchy()) return Travel::GateOutcome::Passed;
  teleported = true;
  const glm::vec3 p = gate->transform().position();
  transform().SetPosition(glm::vec3(p.x, p.y, transform().position().z));
  transform().SetRotation(gate->transform().rotation());
  if (engine::Rigidbody2D* body = rb.get()) {
    body->SetPosition(glm::vec2(p));
    body->SetRotation(gate->transform().eulerAngles().z);
    // The rotation is already set here, so the body leaves along the gate's right axis at 30 units
    // a second.
    body->SetVelocity(glm::vec2(transform().right()) * kExitSpeed);
  }
  if (Gate* g = gate->GetComponent<Gate>()) g->PlayGateEffect(transform().position());
  StartRoutine(Cooldown());
  return Travel::GateOutcome::Jumped;
}

engine::Routine Teleportable::Cooldown() {
  co_await waitForSeconds;
  teleported = false;
}

}  // namespace Quillon::Gates
