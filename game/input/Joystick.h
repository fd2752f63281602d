#pragma once
// The on-screen stick that steers a piloted ship. The game reads only its class-wide state:
// `MoveAmount` (length 0..2, at most 1.9 while Shift is held) and `UpdateJoystick` (the stick
// is being dragged). A drag belongs to the pointer or finger that pressed the stick, so a
// second finger on a fire button leaves it alone. With no touch on the screen and no drag,
// WASD or the arrows push it fully, else the gamepad's left stick drives it; with none of
// these it rests at zero.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PilotStick.h"
#include "game/foundation/Singleton.h"

class Joystick : public Quillon::Utilities::Singleton<Joystick>,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IPointerUpHandler,
                 public Quillon::Utilities::PilotStick {
 public:
  static constexpr float kFullLength = 2.0f;
  static constexpr float kShiftLength = 1.9f;

  static inline bool UpdateJoystick = false;
  static inline glm::vec2 MoveAmount{0.0f};

  // Largest offset of the node, in canvas units (pixels at the reference layout).
  int32_t MovementRange = 90;
  engine::Ref<engine::SceneObject> _secondaryBtn;
  // The drawn parts; the rings trail the node at a third and two thirds of its offset.
  engine::Ref<engine::ui::RectTransform> node, innerRing, outerRing;

  static void ShowSecondaryBtn(bool show);

  // Keys held: up wins over down and left over right; a diagonal lies on the circle.
  static glm::vec2 KeyboardAmount(bool up, bool down, bool left, bool right);
  static glm::vec2 CapForShift(glm::vec2 amount, bool shiftHeld);

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  glm::vec2 StickAmount() const override { return MoveAmount; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static constexpr int kNoPointer = -1000;
  int pointer_ = kNoPointer;
  glm::vec2 pressPosition_{0.0f};
  // The drag's amount before the Shift cap, length 0..2.
  glm::vec2 dragAmount_{0.0f};

  void Release();
  void PlaceParts();
};
