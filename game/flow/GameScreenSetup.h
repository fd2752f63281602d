#pragma once
// The managers of the game screen, added to the active scene around its main camera: the camera
// rig (with its anchor and the space background), the play field's tap collider, the weapon
// controller and the input controller with the weapon shortcuts.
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

GameScreenManagers AddGameScreenManagers(engine::SceneObject& camera);
// The space background quad behind everything, following `camera`.
engine::SceneObject* AddSpaceBackground(engine::SceneObject& camera);
