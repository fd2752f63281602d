#pragma once
// The gateway state of a ship's decision graph: a ship that has been shot at makes for the
// nearest gate, any other for its chosen gate or a random one other than the one it came out
// of; it flies to the point in front of the gate, commits to leaving near it, and goes in.
#include <glm/glm.hpp>

namespace Quillon::AI {
class Ship;
class StateController;
struct ShipAction;
}  // namespace Quillon::AI

namespace Quillon::Gates {

class Gate;

inline constexpr float kCommitDistance = 4.5f;
inline constexpr float kResetExitTime = 15.0f;

Gate* GetNearestGate(glm::vec3 from);
void SetTargetGate(AI::Ship& ship, Gate* gate);
glm::vec3 SetWaypoint(AI::Ship& ship, Gate& gate, bool& flagExitScene);
void GoToNearestGateway(AI::Ship& ship);
void GoToGateway(AI::Ship& ship);
void GatewayAct(AI::Ship& ship);

// Plugs the action into the ships' registry of kinds (once; later calls do nothing).
void RegisterGateBehaviours();

}  // namespace Quillon::Gates
