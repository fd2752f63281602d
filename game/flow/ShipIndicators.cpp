#include "game/flow/ShipIndicators.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/IndicatorMath.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Ratio.h"
#include "game/foundation/ScenarioEvents.h"
#include "game/settings/ColourController.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

namespace {

glm::vec4 IndicatorRelationColour(AI::Relation r) {
  switch (r) {
    case AI::Relation::Ally: return Core::ColourController::AllyColour();
    case AI::Relation::Enemy: return Core::ColourController::EnemyColour();
    default: return Core::ColourController::NeutralColour();
  }
}

engine::ui::Image* IndicatorBar(engine::SceneObject* parent, float y, glm::vec4 colour) {
  engine::SceneObject* back = Node("Bar", parent, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, y}, {ShipIndicators::kIconSize, 4.0f});
  Panel(back, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), 1.0f)->raycastTarget = false;
  engine::SceneObject* fill = Node("Fill", back, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {ShipIndicators::kIconSize, 4.0f});
  auto* img = Panel(fill, colour, 1.0f);
  img->type = engine::ui::Image::Type::Filled;
  img->fillMethod = engine::ui::Image::FillMethod::Horizontal;
  img->raycastTarget = false;
  return img;
}

}  // namespace

void ShipIndicators::Awake() {
  Utilities::ScenarioEvents::onSceneChangedE.Add([this] { DropEntries(); }, this);
}

void ShipIndicators::OnDestroy() { Utilities::ScenarioEvents::onSceneChangedE.RemoveOwner(this); }

void ShipIndicators::DropEntries() {
  for (Entry& e : entries_) {
    if (e.icon) engine::Destroy(e.icon.get());
    if (e.arrow) engine::Destroy(e.arrow.get());
  }
  entries_.clear();
}

ShipIndicators::Entry& ShipIndicators::EntryAt(size_t i) {
  while (entries_.size() <= i) {
    Entry e;
    engine::SceneObject* icon = Node("ShipIcon", &sceneObject(), {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                     glm::vec2(kIconSize));
    e.icon = icon;
    // An open ring: the ship stays visible through it.
    e.ring = Panel(icon, glm::vec4(1.0f), kIconSize * 0.5f);
    e.ring->raycastTarget = false;
    engine::SceneObject* hole = Node("Hole", icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(kIconSize - 6.0f));
    Panel(hole, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), (kIconSize - 6.0f) * 0.5f)->raycastTarget = false;
    e.ring->colour.a = 0.0f;
    e.shield = IndicatorBar(icon, -3.0f, glm::vec4(0.45f, 0.8f, 1.0f, 1.0f));
    e.hull = IndicatorBar(icon, -9.0f, glm::vec4(0.9f, 0.95f, 0.9f, 1.0f));
    engine::SceneObject* arrow = Node("ShipArrow", &sceneObject(), {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                      glm::vec2(kArrowSize));
    e.arrow = arrow;
    e.arrowImage = Panel(arrow, glm::vec4(1.0f), 4.0f);
    e.arrowImage->raycastTarget = false;
    entries_.push_back(e);
  }
  return entries_[i];
}

void ShipIndicators::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  size_t used = 0;
  iconsShown = arrowsShown = 0;
  if (cam) {
    const glm::vec2 centre(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f);
    const AI::Ship* piloted = Weapons::WeaponController::_aiShip ? AI::Ship::Get(Weapons::WeaponController::_aiShip.get()) : nullptr;
    const int viewer = piloted ? piloted->FactionID() : 0;
    for (const auto& [key, ref] : AI::Ship::GetDictionary()) {
      const AI::Ship* ship = ref.get();
      if (!ship || !ship->sceneObject().activeInHierarchy() || ship->dead()) continue;
      const int faction = ship->FactionID();
      const float opinion =
          faction == viewer ? 100.0f : ::AllegianceManager::CheckFactionOpinion(viewer, faction);
      glm::vec4 colour = IndicatorRelationColour(AI::CheckOpinion(opinion));
      Entry& e = EntryAt(used++);
      const glm::vec3 world = ship->transform().position();
      bool behind = false;
      const glm::vec3 screen = cam->WorldToScreenPoint(world, &behind);
      const glm::vec3 vp = cam->WorldToViewportPoint(world);
      const bool inView = !behind && vp.x >= 0.0f && vp.x <= 1.0f && vp.y >= 0.0f && vp.y <= 1.0f;
      e.icon->SetActive(inView);
      e.arrow->SetActive(!inView);
      if (inView) {
        ++iconsShown;
        if (auto* rt = e.icon->GetComponent<engine::ui::RectTransform>()) rt->SetScreenPosition(glm::vec2(screen));
        e.ring->colour = glm::vec4(glm::vec3(colour), 0.45f);
        const ::Shield* shield = ship->shield.get();
        e.shield->fillAmount = shield ? Utilities::Ratio(shield->shieldHP, shield->maxHP) : 0.0f;
        e.hull->fillAmount = ship->data ? Utilities::Ratio(ship->currentHealth, ship->data->maxHealth) : 0.0f;
      } else {
        ++arrowsShown;
        const AI::EdgeArrow a = AI::PlaceEdgeArrow(glm::vec2(screen), centre, behind);
        if (auto* rt = e.arrow->GetComponent<engine::ui::RectTransform>()) rt->SetScreenPosition(centre + a.offset);
        e.arrow->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a.angle) + 45.0f));
        e.arrowImage->colour = colour;
      }
    }
  }
  for (size_t i = used; i < entries_.size(); ++i) {
    if (entries_[i].icon) entries_[i].icon->SetActive(false);
    if (entries_[i].arrow) entries_[i].arrow->SetActive(false);
  }
}

}  // namespace Quillon::UI
