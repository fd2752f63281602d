#include "game/flow/UIShipIndicators.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Ratio.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

namespace {

engine::ui::Image* PilotBar(engine::SceneObject* parent, const char* name, float x, glm::vec4 colour) {
  engine::SceneObject* back = Node(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 8.0f}, {16.0f, 150.0f});
  Panel(back, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), 5.0f)->raycastTarget = false;
  engine::SceneObject* fill = Node("Fill", back, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {16.0f, 150.0f});
  auto* img = Panel(fill, colour, 5.0f);
  img->type = engine::ui::Image::Type::Filled;
  img->fillMethod = engine::ui::Image::FillMethod::Vertical;
  img->raycastTarget = false;
  return img;
}

}  // namespace

void UIShipIndicators::Feed(const PilotDisplayState& state) {
  fed_ = state;
  hasFed_ = true;
}

void UIShipIndicators::Awake() { instance = this; }

void UIShipIndicators::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIShipIndicators::Update() {
  PilotDisplayState s;
  if (hasFed_) {
    s = fed_;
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
  if (!s.piloting) return;
  const float dt = engine::Time::deltaTime();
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
  engine::SceneObject* panel = Node("PilotDisplay", &canvas, {0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {136.0f, 166.0f});
  Panel(panel, glm::vec4(0.05f, 0.06f, 0.1f, 0.7f), 10.0f)->raycastTarget = false;
  auto* ui = canvas.AddComponent<UIShipIndicators>();
  ui->display = panel;
  ui->speed[0] = PilotBar(panel, "Speed", 8.0f, glm::vec4(0.6f, 0.9f, 1.0f, 1.0f));
  ui->speed[1] = PilotBar(panel, "Speed", 30.0f, glm::vec4(0.6f, 0.9f, 1.0f, 1.0f));
  ui->hull = PilotBar(panel, "Hull", 60.0f, glm::vec4(0.9f, 0.95f, 0.9f, 1.0f));
  ui->shield = PilotBar(panel, "Shield", 84.0f, glm::vec4(0.45f, 0.8f, 1.0f, 1.0f));
  ui->chargeWeapon = PilotBar(panel, "Charge", 112.0f, glm::vec4(1.0f, 0.8f, 0.3f, 1.0f));
  engine::SceneObject* cross = Node("Crosshair", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {28.0f, 28.0f});
  Panel(cross, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), 14.0f)->raycastTarget = false;
  engine::SceneObject* dot = Node("Dot", cross, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {6.0f, 6.0f});
  Panel(dot, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), 3.0f)->raycastTarget = false;
  ui->crosshair = cross;
  panel->SetActive(false);
  cross->SetActive(false);
  return ui;
}

}  // namespace Quillon::UI
