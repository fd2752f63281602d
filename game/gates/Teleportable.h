#pragma once
// An opt-in jump to a gate for any body. Nothing jumps until something switches the class-wide
// permission on (SetTeleportStatus); a body that just jumped waits 2 s before the next.
#include "engine/core/Core.h"
#include "game/foundation/GateTraveller.h"

namespace engine {
class Rigidbody2D;
}

namespace Quillon::Gates {

class Teleportable : public Travel::GateTraveller {
 public:
  static constexpr float kExitSpeed = 30.0f;
  engine::Ref<engine::Rigidbody2D> rb;
  bool teleported = false;
  static inline bool CanTeleport = false;
  static inline const engine::WaitForSeconds waitForSeconds{2.0f};
  static bool SetTeleportStatus() { return CanTeleport; }
  static void SetTeleportStatus(bool can) { CanTeleport = can; }

  Travel::GateOutcome SetNewGateLocation(engine::SceneObject* gate) override;

 protected:
  void Awake() override;

 private:
  engine::Routine Cooldown();
};

}  // namespace Quillon::Gates
