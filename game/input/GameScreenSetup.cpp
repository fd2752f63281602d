/*
 * Builds the game screen in code and joins its parts: content and weapon world first, then the
 * camera rig with its anchor and background, the tap field, the weapon controller and lastly the
 * input controller. The input controller's class-wide hooks and shortcut list are filled just
 * before that component is added. The helpers turn a screen point into a game ray hit, build the
 * background quad and copy the platform's input into a pointer frame.
 */
#include "game/input/GameScreenSetup.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider3D.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/input/CameraControl.h"
#include "game/input/CameraTarget.h"
#include "game/input/InputController.h"
#include "game/settings/AudioController.h"
#include "game/weapons/SceneWeaponWorld.h"
#include "game/weapons/WeaponContent.h"
#include "game/weapons/WeaponController.h"

namespace {

// Half the side of the play field's tap box: beyond the camera's reach at the widest zoom.
constexpr float kTapFieldHalfSize = 4000.0f;
// The background quad spans ±4 of its scale (half the camera size), ±2 view heights.
constexpr float kBackgroundHalfSize = 4.0f;
// In front of the camera and behind the play field, within the far clip plane.
constexpr float kBackgroundDepth = 600.0f;

// Prefers the rig's camera and falls back to the main one. With no camera or nothing struck, the
// caller gets a default-constructed hit.
Quillon::Weapons::RaycastHit TapRay(glm::vec2 screen) {
  Quillon::Weapons::RaycastHit out;
  engine::Camera* cam = CameraControl::_camera ? CameraControl::_camera.get() : engine::Camera::main();
  if (!cam) return out;
  engine::RaycastHit3D hit;
  if (!engine::Physics3D::Raycast(cam->ScreenPointToRay(screen), hit)) return out;
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  out.collider = hit.sceneObject();
  return out;
}

engine::SceneObject* MakeBackground(engine::SceneObject& camera) {
  auto* bg = engine::SceneObject::Create("SpaceBackground");
  bg->SetLayer(Quillon::Weapons::Layers::IgnoreRaycast);
  // As a child of the camera the quad moves with the view, so only its scale has to be kept up to
  // date; CameraControl does that through backgroundPlane.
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
  // The very low sorting order draws the quad before renderers of a higher order.
  r->sortingOrder = -1000;
  return bg;
}

}  // namespace

void ReadPlatformPointer(PointerFrame& out) {
  using engine::Input;
  out.buttonDown = Input::GetMouseButtonDown(0);
  out.button = Input::GetMouseButton(0);
  out.buttonUp = Input::GetMouseButtonUp(0);
  out.position = glm::vec2(Input::mousePosition());
  out.touchCount = Input::touchCount();
  // Both slots are read whatever the touch count is, so a reader must check touchCount before
  // using them.
  for (int i = 0; i < 2; ++i) {
    const engine::Touch t = Input::GetTouch(i);
    out.touchPositions[static_cast<size_t>(i)] = t.position;
    out.touchDeltas[static_cast<size_t>(i)] = t.deltaPosition;
  }
  out.scrollWheel = Input::GetAxis("Mouse ScrollWheel");
  out.numberKeyPressed = -1;
  // The loop relies on the digit key codes being consecutive. It does not stop at the first match,
  // so with 2 and 5 pressed in the same frame, 5 is reported; -1 means no key.
  for (int k = 1; k <= 9; ++k)
    if (Input::GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + k - 1)))
      out.numberKeyPressed = k;
  out.escapePressed = Input::GetKeyDown(engine::KeyCode::Escape);
}

GameScreenManagers AddGameScreenManagers() {
  using namespace Quillon::Weapons;
  GameScreenManagers m;
  // All three managers must exist for the early return. The root is left unset in that result,
  // since this call created none.
  if (CameraControl::instanceExists() && InputController::instanceExists() && WeaponController::instanceExists()) {
    m.camera = CameraControl::instance();
    m.input = InputController::instance();
    m.weapons = WeaponController::instance();
    return m;
  }
  // The content comes first because its selectable list becomes the number-key shortcuts further
  // down.
  const WeaponContent& content = RegisterWeaponContent();
  SceneWeaponWorld::InstallForScene();

  auto* root = engine::SceneObject::Create("GameScreen");
  m.root = root;
  if (!Quillon::Utilities::ObjectPoolManager::instanceExists())
    engine::SceneObject::Create("ObjectPoolManager")->AddComponent<Quillon::Utilities::ObjectPoolManager>();

  // The camera rig sits on the main camera; the scene gives one, or the rig brings its own.
  engine::Camera* cam = engine::Camera::main();
  engine::SceneObject* camObject = nullptr;
  if (cam) {
    camObject = &cam->sceneObject();
  } else {
    camObject = engine::SceneObject::Create("Main Camera");
    // The tag and the camera component are in place before the rig is added, since the rig's Awake
    // looks for the main camera before it tries others.
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, -100.0f));
    camObject->AddComponent<engine::Camera>()->orthographicSize = 100.0f;
  }
  auto* anchor = engine::SceneObject::Create("CameraTarget");
  anchor->AddComponent<CameraTarget>();
  const glm::vec3 camPos = camObject->transform().position();
  // The anchor starts under the camera, so the first easing step does not slide the view sideways.
  anchor->transform().SetPosition(glm::vec3(camPos.x, camPos.y, 0.0f));
  auto* rig = camObject->AddComponent<CameraControl>();
  rig->cameraTarget = anchor;
  rig->backgroundPlane = MakeBackground(*camObject);
  m.camera = rig;

  // Taps land on the play field's box, whose front face is the plane of the bodies.
  auto* field = engine::SceneObject::Create("PlayField");
  field->transform().SetParent(&root->transform(), false);
  auto* box = field->AddComponent<engine::BoxCollider3D>();
  // A centre at 0.5 with a depth of 1 spans z from 0 to 1, which puts the front face at z = 0.
  // Changing one value without the other moves the tap plane.
  box->centre = glm::vec3(0.0f, 0.0f, 0.5f);
  box->size = glm::vec3(2.0f * kTapFieldHalfSize, 2.0f * kTapFieldHalfSize, 1.0f);

  auto* weaponsObject = engine::SceneObject::Create("WeaponController");
  weaponsObject->transform().SetParent(&root->transform(), false);
  m.weapons = weaponsObject->AddComponent<WeaponController>();

  InputController::readPointer = &ReadPlatformPointer;
  InputController::tapRaycast = &TapRay;
  InputController::updateLowPass = [](float size) {
    if (Quillon::Audio::AudioController::instanceExists()) Quillon::Audio::AudioController::instance()->UpdateLowPass(size);
  };
  // The order of this list is the key order: the first entry answers to key 1.
  InputController::shortcutWeapons = content.selectable;
  auto* inputObject = engine::SceneObject::Create("InputController");
  inputObject->transform().SetParent(&root->transform(), false);
  m.input = inputObject->AddComponent<InputController>();
  return m;
}
