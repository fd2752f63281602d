#pragma once
// The piloting display: two speed bars, hull, shield and weapon charge, and a crosshair, shown
// while the player flies a craft. It draws a PilotDisplayState; whoever pilots fills one (an AI
// ship taken over is read here; a controllable craft can hand its own with Feed).
#include "engine/core/Core.h"

namespace engine::ui {
class Image;
}

namespace Quillon::UI {

struct PilotDisplayState {
  bool piloting = false;
  float speed = 0.0f;  // 0..1 of the stick
  float hull = 0.0f, maxHull = 0.0f;
  float shield = 0.0f, maxShield = 0.0f;
  float charge = 0.0f;  // 0..1
  bool chargeDisabled = false;
};

class UIShipIndicators : public engine::Behaviour {
 public:
  static inline engine::Ref<UIShipIndicators> instance;
  // What a controllable craft reports for this frame; read once, then cleared.
  static void Feed(const PilotDisplayState& state);

  float fillAmount = 0.0f, shieldFillAmount = 0.0f, hullFillAmount = 0.0f;
  engine::Ref<engine::SceneObject> display, crosshair;
  engine::Ref<engine::ui::Image> speed[2], hull, shield, chargeWeapon;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static inline PilotDisplayState fed_;
  static inline bool hasFed_ = false;
  bool shown_ = false;
};

// Builds the display on `canvas` (left edge, above the stick; crosshair in the centre).
UIShipIndicators* BuildPilotDisplay(engine::SceneObject& canvas);

}  // namespace Quillon::UI
