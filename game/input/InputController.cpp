/*
 * Turns one pointer frame into camera moves, weapon use and the take-over of AI ships. Each Update
 * fills the frame, applies shortcut keys, and then passes it through press, hold, zoom, weapon and
 * release steps that share the drag and two-touch flags, which decide whether a gesture belongs to
 * the camera or to a weapon. Aim is kept in pixels for thresholds and in world units for the
 * weapon controller. Rays from the pointer supply the point a weapon is used at, and a small
 * circle query finds a tapped ship.
 */
#include "game/input/InputController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Physics3D.h"
#include "game/audio/AudioController.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/PhysicsPool.h"
#include "game/input/CameraControl.h"
#include "game/input/Joystick.h"
#include "game/ui/PointerOverInterface.h"
#include "game/ui/UIHideElements.h"
#include "game/weapons/UIArrowAiming.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

using Quillon::Weapons::RaycastHit;
using Quillon::Weapons::WeaponController;
using Quillon::Weapons::WeaponType;
using Quillon::Weapons::WeaponWorld;

namespace {
bool IsAimed(const Quillon::Weapons::WeaponTemplate* w) { return w && w->data && w->data->IsTargettable; }
bool LayoutIsDefault() { return Quillon::UI::UIHideElements::LayoutIsDefault(); }
void UpdateLowPass(float orthoSize) {
  if (Quillon::Audio::AudioController::instanceExists())
    Quillon::Audio::AudioController::instance()->UpdateLowPass(orthoSize);
}
}  // namespace

void InputController::ReadPlatformPointer(PointerFrame& out) {
  using engine::Input;
  out.buttonDown = Input::GetMouseButtonDown(0);
  out.button = Input::GetMouseButton(0);
  out.buttonUp = Input::GetMouseButtonUp(0);
  out.position = glm::vec2(Input::mousePosition());
  out.touchCount = Input::touchCount();
  for (int i = 0; i < 2; ++i) {
    const engine::Touch t = Input::GetTouch(i);
    out.touchPositions[static_cast<size_t>(i)] = t.position;
    out.touchDeltas[static_cast<size_t>(i)] = t.deltaPosition;
  }
  out.scrollWheel = Input::GetAxis("Mouse ScrollWheel");
  out.numberKeyPressed = -1;
  for (int k = 1; k <= 9; ++k)
    if (Input::GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + k - 1)))
      out.numberKeyPressed = k;
  out.escapePressed = Input::GetKeyDown(engine::KeyCode::Escape);
}

void InputController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  InitialFollowZoomReached = false;
}

// The class-wide drag and take-over state belongs to the scene this controller lives in.
void InputController::OnDestroy() {
  if (instance() == this) {
    InitialFollowZoomReached = false;
    startMousePosition = endMousePosition = glm::vec2(0.0f);
    arrowStartMousePosition = arrowEndMousePosition = glm::vec2(0.0f);
    _aimDirectionProvided = false;
  }
  Singleton::OnDestroy();
}

// Hands over the drag's world points together with the camera size at that moment, so whoever
// reads the controller's aim gets one matching set.
void InputController::PublishAim() const {
  if (!WeaponController::instanceExists()) return;
  WeaponController::instance()->aim = {startMousePosition, endMousePosition, _aimDirectionProvided,
                                        CameraControl::OrthographicSize()};
}

// Adopting the camera's size keeps the first CameraZoom from easing the view towards some other
// value.
void InputController::Start() { orthoSize = CameraControl::OrthographicSize(); }

// The order matters. Weapons are handled before OnTouchRelease because that step clears the drag
// flag; the other way round, letting go after a drag would also fire the selected weapon. The
// press step clears the flag before the hold step tests it.
void InputController::Update() {
  if (readPlatformInput) ReadPlatformPointer(pointer);
  HandleShortcutKeys();
  OnTouchDown();
  OnTouchHold();
  CameraZoom();
  ControlWeapons();
  OnTouchRelease();
}

void InputController::HandleShortcutKeys() {
  if (pointer.escapePressed) {
    WeaponController::SelectWeapon(nullptr);
    WeaponController::SelectFaction(nullptr);
  }
  const int k = pointer.numberKeyPressed;
  // Keys count from 1 and the list from 0. A key past the end of the list, or one whose entry is
  // null, leaves the current selection alone.
  if (k >= 1 && static_cast<size_t>(k) <= shortcutWeapons.size() && shortcutWeapons[static_cast<size_t>(k - 1)]) {
    WeaponController::SelectFaction(nullptr);
    WeaponController::SelectWeapon(shortcutWeapons[static_cast<size_t>(k - 1)]);
  }
}

glm::vec2 InputController::PointerWorld() const { return glm::vec2(CameraControl::View().ScreenToWorld(pointer.position)); }
glm::vec2 InputController::PointerViewport() const { return CameraControl::View().ScreenToViewport(pointer.position); }

// --- pointer over the interface ---------------------------------------------------------

bool InputController::IsPointerOverInterface() { return Quillon::UI::IsPointerOverInterface(); }
bool InputController::IsPointerOverUIObject() { return Quillon::UI::IsPointerOverUIObject(); }

// --- press, drag, zoom -------------------------------------------------------------------

void InputController::OnTouchDown() {
  if (!pointer.buttonDown) return;
  dragOrigin = PointerWorld();
  previousPos = PointerViewport();
  // A drag ends with its release; a new press always starts as a tap.
  drag = false;
}

bool InputController::CheckTwoTouch() {
  if (pointer.touchCount >= 2) {
    twoTouch = true;
    return true;
  }
  // The flag outlives the pinch until the next held frame with fewer than two touches, so lifting
  // both fingers together does not fire a weapon.
  if (twoTouch) {
    twoTouch = false;
    // The finger left on the screen must not make the view jump.
    previousPos = PointerViewport();
  }
  return false;
}

bool InputController::MovedPastDragThreshold() const {
  // World units per pixel grow with the camera size, so scaling by the zoom keeps the threshold at
  // about the same distance on screen.
  return glm::length(PointerWorld() - dragOrigin) > dragStart * orthoSize;
}

bool InputController::CheckDrag() {
  if (drag) return true;
  const auto* selected = WeaponController::_selectedWeapon;
  // With an aimed or hold-to-fire weapon selected, the press belongs to that weapon and must not
  // start moving the camera.
  if (selected && (IsAimed(selected) || selected->type == WeaponType::HOLD_TO_FIRE)) return false;
  if (MovedPastDragThreshold()) {
    drag = true;
    return true;
  }
  return false;
}

void InputController::OnTouchHold() {
  if (!pointer.button) return;
  if (CheckTwoTouch() || !CheckDrag()) return;
  const glm::vec2 v = PointerViewport();
  const float aspect = CameraControl::View().aspect();
  // The anchor moves against the pointer, so the field seems to stick to it. At zoom 100 the view
  // is 200 units high: moving the pointer up a tenth of the screen shifts the anchor down 20
  // units.
  CameraControl::DragCamera(
      glm::vec2(orthoSize * (previousPos.x - v.x) * aspect * 2.0f, (previousPos.y - v.y) * orthoSize * 2.0f));
  previousPos = v;
}

void InputController::CameraZoom() {
  if (CameraControl::instanceExists()) {
    CameraControl* cam = CameraControl::instance();
    // The preset zoom applies once, to the first follow seen after the flag is cleared. Pinch and
    // wheel are skipped for that frame; later frames keep easing towards the stored value and let
    // the player change it.
    if (cam->target && cam->follow && !InitialFollowZoomReached) {
      orthoSize = kFollowZoom;
      InitialFollowZoomReached = true;
      orthoSize = CameraControl::ZoomCamera(orthoSize);
      UpdateLowPass(orthoSize);
      return;
    }
  }
  // A thumb on the stick and another finger elsewhere is steering, not a pinch.
  if (pointer.touchCount >= 2 && !Joystick::UpdateJoystick && !IsPointerOverInterface()) {
    const glm::vec2 p1 = pointer.touchPositions[0], p2 = pointer.touchPositions[1];
    const glm::vec2 d1 = pointer.touchDeltas[0], d2 = pointer.touchDeltas[1];
    // This is the old finger distance minus the new one: spreading from 300 to 330 pixels takes 2
    // off the size and zooms in.
    orthoSize += (glm::length((p1 - d1) - (p2 - d2)) - glm::length(p1 - p2)) / 15.0f;
  }
  // A notch is a notch whatever the frame rate: the step is taken over one fixed time step.
  const float before = orthoSize;
  // With an axis reading of 0.1, a size of 100 and a fixed step of 0.02 s, the goal drops by 20.
  if (pointer.scrollWheel != 0.0f)
    orthoSize += pointer.scrollWheel * -100.0f * CameraControl::OrthographicSize() * engine::Time::fixedDeltaTime();
  orthoSize = CameraControl::ZoomCamera(orthoSize);
  // The wheel zooms towards the pointer: the point under it stays where it is on screen.
  if (pointer.scrollWheel != 0.0f && before > 0.0f) {
    // Moving the anchor by the same share as the zoom holds the point still. Going from 100 to 80
    // with the pointer 50 units right of centre moves the anchor 10; the pointer's offset shrinks
    // to 40, and 10 + 40 is again 50.
    const glm::vec2 centre(CameraControl::View().position);
    CameraControl::DragCamera((PointerWorld() - centre) * (1.0f - orthoSize / before));
  }
  UpdateLowPass(orthoSize);
}

// --- weapons ---------------------------------------------------------------------------

void InputController::ControlWeapons() {
  if (drag || twoTouch) return;
  OnTouchDownWeapon();
  OnTouchHoldWeapon();
  OnTouchReleaseWeapon();
}

void InputController::OnTouchDownWeapon() {
  if (!pointer.buttonDown || IsPointerOverInterface()) return;
  // The pixel position serves the aim threshold and the arrows, the world position the published
  // aim.
  arrowStartMousePosition = pointer.position;
  startMousePosition = PointerWorld();
  PublishAim();
}

void InputController::OverUIStopUsingWeapon() {
  const auto* selected = WeaponController::_selectedWeapon;
  if (selected && selected->type == WeaponType::HOLD_TO_FIRE) WeaponController::StopUsingWeapon();
}

void InputController::OnTouchHoldWeapon() {
  if (!pointer.button) return;
  // Sliding onto the interface while holding must end continuous fire, because the hold call below
  // is no longer reached.
  if (IsPointerOverInterface()) {
    OverUIStopUsingWeapon();
    return;
  }
  const auto* selected = WeaponController::_selectedWeapon;
  if (!selected) return;
  // Called on every held frame with a fresh point, so the fire follows the pointer.
  if (selected->type == WeaponType::HOLD_TO_FIRE) WeaponController::UseWeapon(GetRaycastPoint());
  if (IsAimed(selected) && glm::length(pointer.position - arrowStartMousePosition) > kAimThresholdPixels)
    Quillon::UI::UIArrowAiming::SetArrows(arrowStartMousePosition, pointer.position);
}

void InputController::OnTouchReleaseWeapon() {
  if (!pointer.buttonUp) return;
  const auto* selected = WeaponController::_selectedWeapon;
  if (IsPointerOverInterface()) {
    OverUIStopUsingWeapon();
  } else if (selected) {
    // The end of the drag is stored before the weapon is made, so it copies a consistent aim.
    if (IsAimed(selected)) {
      arrowEndMousePosition = pointer.position;
      endMousePosition = PointerWorld();
      // A release close to the press counts as a tap without a direction, even for an aimed
      // weapon.
      _aimDirectionProvided = glm::length(arrowStartMousePosition - pointer.position) > kAimThresholdPixels;
      PublishAim();
    }
    switch (selected->type) {
      case WeaponType::CONTROLLABLE:
        if (LayoutIsDefault()) WeaponController::UseWeapon(GetRaycastPoint());
        break;
      case WeaponType::HOLD_TO_FIRE: WeaponController::StopUsingWeapon(); break;
      case WeaponType::DEFAULT:
      case WeaponType::REMOTE: WeaponController::UseWeapon(GetRaycastPoint()); break;
    }
  } else if (WeaponController::_selectedFaction) {
    WeaponController::UseWeapon(GetRaycastPoint());
  }
  // Reached on every release, including one over the interface, so the arrows cannot stay on
  // screen.
  Quillon::UI::UIArrowAiming::HideArrows();
}

// --- release and take-over -----------------------------------------------------------------

void InputController::OnTouchRelease() {
  if (!pointer.buttonUp) return;
  drag = false;
  // The threshold is measured, not latched: latching here would turn the next tap into a drag.
  if (IsPointerOverInterface() || WeaponController::_selectedWeapon || MovedPastDragThreshold() ||
      pointer.touchCount >= 2 || WeaponController::_aiShip || WeaponController::_selectedFaction || !LayoutIsDefault())
    return;
  engine::SceneObject* ship = GetRaycastShip();
  if (!ship) return;
  // The ship is stored before the events are raised, so a handler that reads it finds the new one.
  WeaponController::_aiShip = ship;
  onAIShipOverridenE.Raise();
  // An AI ship has one weapon: no secondary fire.
  Joystick::ShowSecondaryBtn(false);
  onAIShipTrackE.Raise(ship);
  CameraControl::SetShip(ship, true);
}

// --- rays ------------------------------------------------------------------------------------

RaycastHit InputController::GetRaycastPoint() const {
  RaycastHit hit;
  if (engine::Camera* cam = CameraControl::_camera.get()) {
    engine::RaycastHit3D h;
    if (engine::Physics3D::Raycast(cam->ScreenPointToRay(pointer.position), h)) {
      hit.point = h.point;
      hit.normal = h.normal;
      hit.distance = h.distance;
      hit.collider = h.sceneObject();
      return hit;
    }
  }
  // When the ray strikes nothing, the pointer is projected onto the z = 0 plane instead. The view
  // is orthographic, so x and y are the same at any depth. Outside the play field the hit stays as
  // constructed.
  const CameraView view = CameraControl::View();
  const glm::vec3 w = view.ScreenToWorld(pointer.position);
  if (std::fabs(w.x) > playFieldHalfExtent || std::fabs(w.y) > playFieldHalfExtent) return hit;
  hit.point = glm::vec3(w.x, w.y, 0.0f);
  hit.normal = glm::vec3(0.0f, 0.0f, -1.0f);
  hit.distance = std::fabs(view.position.z);
  return hit;
}

engine::SceneObject* InputController::GetRaycastShip() const {
  auto& buffer = Quillon::Utilities::PhysicsPool::singleCollider2D;
  // The shared buffer is overwritten by each query that uses it, so its result is read at once.
  // The ship must carry its ShipHull on the same object as the collider found.
  if (WeaponWorld::Get().OverlapCircle(PointerWorld(), kShipPickRadius, shipLayers, buffer) <= 0 || !buffer[0]) return nullptr;
  engine::SceneObject& found = buffer[0]->sceneObject();
  return found.GetComponent<Quillon::Damage::ShipHull>() ? &found : nullptr;
}
