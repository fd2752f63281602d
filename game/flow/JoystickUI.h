#pragma once
// The piloting controls over the game screen: the stick at the bottom left, the primary and
// secondary fire buttons at the bottom right and a button to hand the ship back. Hidden until
// a ship is piloted or taken over (PlayerJoystick shows them).
#include "engine/core/Core.h"

class PlayerJoystick;
class UIShootButton;
struct GameControlsUI;
namespace Quillon::UI {
struct GameScreenUI;
}

// The stick's corner of the screen, in canvas units: the piloting display sits above it.
inline constexpr float kJoystickMargin = 28.0f;
inline constexpr float kJoystickSize = 220.0f;

struct JoystickUI {
  engine::Ref<engine::SceneObject> group;
  engine::Ref<PlayerJoystick> stick;
  engine::Ref<UIShootButton> primary, secondary;
  engine::Ref<engine::SceneObject> leaveButton;
};

JoystickUI BuildJoystickUI(Quillon::UI::GameScreenUI& screen, const GameControlsUI& controls);
