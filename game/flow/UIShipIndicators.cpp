/*
 * Builds the pilot display once, hidden, and then drives it each frame from a single state. Update
 * picks that state from what was fed since the last frame, else from the AI ship the weapon
 * controller holds, else an empty one that hides everything. Speed, shield and hull ease towards
 * their targets, while charge is copied straight across. The builder must fill in the bar
 * references, as Update skips those that are null.
 */
#include "game/flow/UIShipIndicators.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/flow/JoystickUI.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Ratio.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

namespace {

// Captions take up 4 to 28 units from the panel's bottom, so bars starting at 30 clear them.
constexpr float kPilotBarBottom = 30.0f;
constexpr float kPilotBarHeight = 140.0f;

engine::ui::Image* PilotBar(engine::SceneObject* parent, const char* name, float x, glm::vec4 colour) {
  engine::SceneObject* back = Node(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, kPilotBarBottom}, {16.0f, kPilotBarHeight});
  Panel(back, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), 5.0f)->raycastTarget = false;
  engine::SceneObject* fill = Node("Fill", back, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {16.0f, kPilotBarHeight});
  auto* img = Panel(fill, colour, 5.0f);
  // The fill has the same size as its backing and is cut vertically by fillAmount, so Update never
  // has to resize it.
  img->type = engine::ui::Image::Type::Filled;
  img->fillMethod = engine::ui::Image::FillMethod::Vertical;
  img->raycastTarget = false;
  return img;
}

// A caption under a group of bars, `width` wide from `x`.
void PilotCaption(engine::SceneObject* panel, const char* key, float x, float width) {
  engine::SceneObject* o = Node("Caption", panel, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 4.0f}, {width, 24.0f});
  LocalisedLabel(o, key, 13.0f, 0.0f, 24.0f)->raycastTarget = false;
}

}  // namespace

// A later call before the next Update replaces an earlier one. The craft has to feed every frame:
// after one frame without a call, Update falls back to the AI ship or hides the display.
void UIShipIndicators::Feed(const PilotDisplayState& state) {
  fed_ = state;
  hasFed_ = true;
}

void UIShipIndicators::Awake() { instance = this; }

void UIShipIndicators::OnDestroy() {
  // Clears the slot only if it still points here, so a replacement that woke earlier is not lost.
  if (instance.get() == this) instance.Reset();
}

void UIShipIndicators::Update() {
  PilotDisplayState s;
  if (hasFed_) {
    s = fed_;
    // Charge is not set on this path, so the charge bar reads empty for an AI ship.
    hasFed_ = false;
  } else if (const AI::Ship* ship = Weapons::WeaponController::_aiShip ? AI::Ship::Get(Weapons::WeaponController::_aiShip.get()) : nullptr) {
    s.piloting = true;
    s.speed = std::clamp(ship->thrust, 0.0f, 1.0f);
    s.hull = ship->currentHealth;
    s.maxHull = ship->data ? ship->data->maxHealth : 0.0f;
    if (const ::Shield* sh = ship->shield.get()) {
      s.shield = sh->shieldHP;
      s.maxShield = sh->maxHP;
    }
  }
  if (display) display->SetActive(s.piloting);
  if (crosshair) crosshair->SetActive(s.piloting);
  // Closing the display hands every indicator back to its own ship's view.
  if (shown_ && !s.piloting) ObjectIndicator::onHideUIE.Raise();
  shown_ = s.piloting;
  // The eased amounts stay as they were while hidden, so a reopened display moves on from its last
  // levels.
  if (!s.piloting) return;
  const float dt = engine::Time::deltaTime();
  // Full speed fills the bars only halfway. At dt 0.1 the step is 0.2 of the gap, so from 0
  // towards 0.5 the first frame gives 0.1; the clamp stops a long frame from overshooting.
  fillAmount += (s.speed * 0.5f - fillAmount) * std::clamp(2.0f * dt, 0.0f, 1.0f);
  shieldFillAmount += (Utilities::Ratio(s.shield, s.maxShield) - shieldFillAmount) * std::clamp(5.0f * dt, 0.0f, 1.0f);
  hullFillAmount += (Utilities::Ratio(s.hull, s.maxHull) - hullFillAmount) * std::clamp(5.0f * dt, 0.0f, 1.0f);
  for (auto& bar : speed)
    if (bar) bar->fillAmount = fillAmount;
  if (shield) shield->fillAmount = shieldFillAmount;
  if (hull) hull->fillAmount = hullFillAmount;
  if (chargeWeapon) {
    chargeWeapon->fillAmount = std::clamp(s.charge, 0.0f, 1.0f);
    chargeWeapon->colour = s.chargeDisabled ? glm::vec4(0.45f, 0.45f, 0.5f, 1.0f) : glm::vec4(1.0f, 0.8f, 0.3f, 1.0f);
  }
}

UIShipIndicators* BuildPilotDisplay(engine::SceneObject& canvas) {
  // Four groups of bars, each over its caption: speed (two bars), hull, shield, charge.
  constexpr float kGroup = 62.0f;
  // Just above the stick: centred on a short window it would reach down over the stick's rim.
  engine::SceneObject* panel = Node("PilotDisplay", &canvas, {0.0f, 0.0f}, {0.0f, 0.0f},
                                    {12.0f, kJoystickMargin + kJoystickSize + 12.0f},
                                    {4.0f * kGroup + 8.0f, kPilotBarBottom + kPilotBarHeight + 8.0f});
  Panel(panel, glm::vec4(0.05f, 0.06f, 0.1f, 0.7f), 10.0f)->raycastTarget = false;
  // The component sits on the canvas because its Update switches the panel on and off, and must
  // keep running while the panel is hidden.
  auto* ui = canvas.AddComponent<UIShipIndicators>();
  ui->display = panel;
  const float x0 = 4.0f;
  // The two 16-wide bars span 16 to 38 and 38 to 54 with their gap, centred on 35, the middle of
  // the first 62-wide group; single bars sit 8 left of their group's middle for the same reason.
  ui->speed[0] = PilotBar(panel, "Speed", x0 + kGroup * 0.5f - 19.0f, glm::vec4(0.6f, 0.9f, 1.0f, 1.0f));
  ui->speed[1] = PilotBar(panel, "Speed", x0 + kGroup * 0.5f + 3.0f, glm::vec4(0.6f, 0.9f, 1.0f, 1.0f));
  ui->hull = PilotBar(panel, "Hull", x0 + kGroup * 1.5f - 8.0f, glm::vec4(0.55f, 1.0f, 0.55f, 1.0f));
  ui->shield = PilotBar(panel, "Shield", x0 + kGroup * 2.5f - 8.0f, glm::vec4(0.45f, 0.8f, 1.0f, 1.0f));
  ui->chargeWeapon = PilotBar(panel, "Charge", x0 + kGroup * 3.5f - 8.0f, glm::vec4(1.0f, 0.8f, 0.3f, 1.0f));
  PilotCaption(panel, "pilot.speed", x0, kGroup);
  PilotCaption(panel, "pilot.hull", x0 + kGroup, kGroup);
  PilotCaption(panel, "pilot.shield", x0 + 2.0f * kGroup, kGroup);
  PilotCaption(panel, "pilot.charge", x0 + 3.0f * kGroup, kGroup);
  engine::SceneObject* cross = Node("Crosshair", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f});
  Icon(cross, "crosshair", {0.0f, 0.0f}, 44.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.75f))->raycastTarget = false;
  ui->crosshair = cross;
  panel->SetActive(false);
  cross->SetActive(false);
  return ui;
}

}  // namespace Quillon::UI
