#pragma once
// Adds the managers of the game screen to the active scene: the camera rig on the main camera
// (with its anchor and the space background), the weapon controller, the input controller
// reading the platform's pointer, the play field's tap collider, and the weapon content.
#include "engine/core/Core.h"

class CameraControl;
class InputController;
namespace Quillon::Weapons {
class WeaponController;
}

struct GameScreenManagers {
  engine::Ref<engine::SceneObject> root;
  engine::Ref<CameraControl> camera;
  engine::Ref<InputController> input;
  engine::Ref<Quillon::Weapons::WeaponController> weapons;
};

// Safe to call once per game scene; a second call in the same scene adds nothing new (the
// managers are singletons) and returns the existing ones.
GameScreenManagers AddGameScreenManagers();

// Fills a pointer frame from the platform's input (mouse, first touch, wheel, number keys).
struct PointerFrame;
void ReadPlatformPointer(PointerFrame& out);
