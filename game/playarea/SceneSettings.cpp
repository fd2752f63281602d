/*
 * Applies a scenario's settings in one pass whenever its object is enabled. Space colours go to
 * the grid's material or else to shader globals; then the interface, border and camera are told in
 * turn. The static creationPreviousScene outlives each instance, which is how the next scenario
 * learns that a creation scenario came before it.
 */
#include "game/playarea/SceneSettings.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/foundation/PlayArea.h"
#include "game/input/CameraControl.h"
#include "game/playarea/Borders.h"
#include "game/settings/SetGrid.h"
#include "game/weapons/WeaponController.h"

using Quillon::Weapons::WeaponController;

namespace {
constexpr const char* kColours[3] = {"_SpaceColour1", "_SpaceColour2", "_SpaceColour3"};
constexpr const char* kOffset = "_SpaceOffset";
}  // namespace

void SceneSettings::OnEnable() {
  const glm::vec4 colours[3] = {spaceColour1, spaceColour2, spaceColour3};
  const glm::vec4 spaceOffset(offset.x, offset.y, 0.0f, 0.0f);
  engine::MeshRenderer* grid = SetGrid::instance ? SetGrid::instance->GetRenderer() : nullptr;
  // The shared material is checked first because the code below dereferences material() directly.
  if (grid && grid->sharedMaterial()) {
    engine::Material& m = *grid->material();
    for (int i = 0; i < 3; ++i) m.SetColour(kColours[i], colours[i]);
    m.SetVector(kOffset, spaceOffset);
  } else {
    // Without the grid object the background reads the same names from the globals.
    for (int i = 0; i < 3; ++i) engine::Shader::SetGlobalColour(kColours[i], colours[i]);
    engine::Shader::SetGlobalVector(kOffset, spaceOffset);
  }
  if (onSceneSettingsE.HasListeners()) onSceneSettingsE.Raise(uiType);
  // The fallback works out the radius itself: a size of 0.5 draws the ring at half of
  // PlayArea::kRadius.
  if (Borders::instance)
    Borders::instance->SetBorderSize(borderSize);
  else  // a scene without a border (a preview) still draws the ring where it would be
    engine::Shader::SetGlobalFloat(Borders::kBorderSizeProperty, borderSize * PlayArea::kRadius);
  if (engine::Camera* cam = engine::Camera::main())
    if (auto* rig = cam->sceneObject().GetComponent<CameraControl>()) {
      // Otherwise the camera could go on chasing an object from the previous scenario.
      rig->target.Reset();
      rig->follow = false;
    }
  if (uiType == UIType::Creation) {
    // Cleared before the event, so its listeners start with nothing selected.
    WeaponController::_selectedFaction = nullptr;
    WeaponController::_selectedWeapon = nullptr;
    if (onCreationSceneE.HasListeners()) onCreationSceneE.Raise(transform());
    creationPreviousScene = true;
  } else if (creationPreviousScene) {
    // Lowered so that only the first scenario after creation drops the weapon.
    creationPreviousScene = false;
    // The painting tool must not stay selected.
    WeaponController::_selectedWeapon = nullptr;
  }
}
