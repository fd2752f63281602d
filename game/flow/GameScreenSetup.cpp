#include "game/flow/GameScreenSetup.h"

#include "engine/physics/Collider3D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/HeavyWeaponContent.h"
#include "game/foundation/Layers.h"
#include "game/foundation/PlayArea.h"
#include "game/settings/SetGrid.h"
#include "game/input/CameraControl.h"
#include "game/input/CameraTarget.h"
#include "game/input/InputController.h"
#include "game/weapons/WeaponContent.h"
#include "game/weapons/WeaponController.h"

namespace {

// Half the side of the play field's tap box: beyond the camera's reach at the widest zoom.
constexpr float kTapFieldHalfSize = 4000.0f;
// The background quad spans ±6 of its scale (half the camera size): ±3 view heights, enough for
// the widest phones held sideways.
constexpr float kBackgroundHalfSize = 6.0f;
// In front of the camera and behind the play field, within the far clip plane.
constexpr float kBackgroundDepth = 600.0f;
// A faint blue grid until the player picks another.
constexpr glm::vec4 kDefaultGridColour{0.35f, 0.55f, 0.85f, 1.0f};
constexpr float kDefaultGridIntensity = 0.4f;

}  // namespace

engine::SceneObject* AddSpaceBackground(engine::SceneObject& camera) {
  auto* bg = engine::SceneObject::Create("SpaceBackground");
  // Woken once the grid below is configured, so it starts from the player's stored grid.
  bg->SetActive(false);
  bg->SetLayer(Layers::IgnoreRaycast);
  bg->transform().SetParent(&camera.transform(), false);
  bg->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, kBackgroundDepth));
  auto mesh = engine::Mesh::Create();
  const float h = kBackgroundHalfSize;
  mesh->SetVertices({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  bg->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = bg->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(engine::Material::Create("background"));
  r->sortingOrder = -1000;
  auto* grid = bg->AddComponent<SetGrid>();
  grid->gridColour = kDefaultGridColour;
  grid->gridAlpha = kDefaultGridIntensity;
  bg->SetActive(true);
  return bg;
}

GameScreenManagers AddGameScreenManagers(engine::SceneObject& camera) {
  using namespace Quillon::Weapons;
  GameScreenManagers m;
  WeaponContent& content = RegisterWeaponContent();
  // The fighter and the planet killer sit above the weapons, with the ships.
  Quillon::AI::RegisterHeavyWeaponContent(content);
  auto* root = engine::SceneObject::Create("GameScreen");
  m.root = root;

  auto* anchor = engine::SceneObject::Create("CameraTarget");
  anchor->AddComponent<CameraTarget>();
  const glm::vec3 camPos = camera.transform().position();
  anchor->transform().SetPosition(glm::vec3(camPos.x, camPos.y, 0.0f));
  auto* rig = camera.AddComponent<CameraControl>();
  rig->cameraTarget = anchor;
  // The whole play area can be panned to.
  rig->moveRange = static_cast<int>(PlayArea::kRadius);
  rig->backgroundPlane = AddSpaceBackground(camera);
  m.camera = rig;

  // Taps land on the play field's box, whose front face is the plane of the bodies.
  auto* field = engine::SceneObject::Create("PlayField");
  field->transform().SetParent(&root->transform(), false);
  auto* box = field->AddComponent<engine::BoxCollider3D>();
  box->centre = glm::vec3(0.0f, 0.0f, 0.5f);
  box->size = glm::vec3(2.0f * kTapFieldHalfSize, 2.0f * kTapFieldHalfSize, 1.0f);

  auto* weaponsObject = engine::SceneObject::Create("WeaponController");
  weaponsObject->transform().SetParent(&root->transform(), false);
  m.weapons = weaponsObject->AddComponent<WeaponController>();

  auto* inputObject = engine::SceneObject::Create("InputController");
  inputObject->transform().SetParent(&root->transform(), false);
  m.input = inputObject->AddComponent<InputController>();
  m.input->shortcutWeapons = content.selectable;
  m.input->playFieldHalfExtent = kTapFieldHalfSize;
  return m;
}
