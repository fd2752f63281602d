/*
 * Turns drags, keys and the gamepad's left stick into the class-wide `MoveAmount`, and places the
 * drawn parts to match. A press claims a pointer, drags by that pointer fill `dragAmount_`, and
 * `Update` derives `MoveAmount` again on each frame from the drag or, without one, from keys or
 * pad. `Release` is the common way back to rest for a lifted finger, a hidden stick and a fresh
 * one. Because the output is static, a stick that is not the current instance must not clear it.
 */
#include "game/input/Joystick.h"

#include "engine/input/Input.h"
#include "game/foundation/Service.h"

using engine::Input;
using engine::KeyCode;

void Joystick::ShowSecondaryBtn(bool show) {
  if (!instanceExists()) return;
  if (engine::SceneObject* b = instance()->_secondaryBtn.get()) b->SetActive(show);
}

// The normalising gives a diagonal the same strength as a straight push: up and right make (1, 1),
// which becomes about (1.41, 1.41), again of length 2. Zero returns early because it cannot be
// normalised.
glm::vec2 Joystick::KeyboardAmount(bool up, bool down, bool left, bool right) {
  const glm::vec2 dir(left ? -1.0f : right ? 1.0f : 0.0f, up ? 1.0f : down ? -1.0f : 0.0f);
  if (dir == glm::vec2(0.0f)) return dir;
  return glm::normalize(dir) * kFullLength;
}

// Shortens the vector without turning it, so (2, 0) becomes (1.9, 0) and a gentler push passes
// unchanged. The early return also keeps a zero length out of the division.
glm::vec2 Joystick::CapForShift(glm::vec2 amount, bool shiftHeld) {
  const float len = glm::length(amount);
  if (!shiftHeld || len <= kShiftLength) return amount;
  return amount * (kShiftLength / len);
}

void Joystick::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  Release();
}

// Shown while something is piloted: what flies steers by it then.
void Joystick::OnEnable() {
  if (!isDuplicate()) Quillon::Utilities::Service<Quillon::Utilities::PilotStick>::Provide(this);
}

// A stick hidden mid-drag gets no release: let go here, or the ship would keep turning.
void Joystick::OnDisable() {
  Release();
  Quillon::Utilities::Service<Quillon::Utilities::PilotStick>::Withdraw(this);
}

void Joystick::OnDestroy() {
  if (instance() == this) {
    UpdateJoystick = false;
    MoveAmount = glm::vec2(0.0f);
  }
  Singleton::OnDestroy();
}

void Joystick::Release() {
  pointer_ = kNoPointer;
  dragAmount_ = glm::vec2(0.0f);
  // A duplicate being disabled must not stop the ship that the current stick is steering. With no
  // instance at all the shared state is cleared too.
  if (!instanceExists() || instance() == this) {
    UpdateJoystick = false;
    MoveAmount = glm::vec2(0.0f);
  }
  PlaceParts();
}

// A press alone does not steer: `UpdateJoystick` stays off until the first `OnDrag`, and offsets
// are measured from the pressed point, not from the stick's centre.
void Joystick::OnPointerDown(engine::ui::PointerEventData& e) {
  if (pointer_ != kNoPointer) return;  // another finger has it
  pointer_ = e.pointerId;
  pressPosition_ = e.position;
  dragAmount_ = glm::vec2(0.0f);
}

void Joystick::OnDrag(engine::ui::PointerEventData& e) {
  if (e.pointerId != pointer_ || MovementRange <= 0) return;
  const auto* rt = sceneObject().GetComponent<engine::ui::RectTransform>();
  const float scale = rt ? rt->screenScale() : 1.0f;
  // Pointer positions are screen pixels while `MovementRange` is in canvas units, hence the
  // division; a missing transform or a scale of zero counts as 1.
  glm::vec2 offset = (e.position - pressPosition_) / (scale > 0.0f ? scale : 1.0f);
  const float range = static_cast<float>(MovementRange);
  if (glm::length(offset) > range) offset = glm::normalize(offset) * range;
  // With a range of 90, a drag of 45 units gives length 1, and one of 120 is first cut to 90 and
  // gives 2.
  dragAmount_ = offset * (kFullLength / range);
  UpdateJoystick = true;
  MoveAmount = CapForShift(dragAmount_, Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift));
  PlaceParts();
}

void Joystick::OnPointerUp(engine::ui::PointerEventData& e) {
  if (e.pointerId == pointer_) Release();
}

void Joystick::Update() {
  if (instance() != this) return;
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  if (UpdateJoystick) {
    // Starting from the uncapped drag lets Shift take effect, or wear off, while the finger stays
    // still.
    MoveAmount = CapForShift(dragAmount_, shift);
  } else if (Input::touchCount() == 0) {
    const glm::vec2 keys = KeyboardAmount(Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow),
                                          Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow),
                                          Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow),
                                          Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow));
    const glm::vec2 pad = Input::GetPadStick(engine::PadStick::Left) * kFullLength;
    // Nothing held is rest, whatever the mouse does elsewhere (a click on a fire button must
    // not keep the last key's turn going).
    MoveAmount = CapForShift(keys != glm::vec2(0.0f) ? keys : pad, shift);
  } else {
    // A finger is down but not dragging the stick, for instance on a fire button, so the ship gets
    // no steering.
    MoveAmount = glm::vec2(0.0f);
  }
  PlaceParts();
}

// The reverse of the scaling in `OnDrag`: at length 2 and a range of 90 the node sits 90 units
// out, the inner ring 60 and the outer ring 30. Keys and pad move the parts through here as well.
void Joystick::PlaceParts() {
  const glm::vec2 offset = MoveAmount * (static_cast<float>(MovementRange) / kFullLength);
  if (auto* n = node.get()) n->anchoredPosition = offset;
  if (auto* r = innerRing.get()) r->anchoredPosition = offset / 1.5f;
  if (auto* r = outerRing.get()) r->anchoredPosition = offset / 3.0f;
}
