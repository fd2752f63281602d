#include "game/weapons/UIWeaponHint.h"

#include "engine/ui/EventSystem.h"
#include "game/weapons/UIToggleSelectWeapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponData.h"

namespace Quillon::Weapons {

std::string UIWeaponHint::HintFor(const WeaponTemplate* weapon) {
  if (!weapon) return "Pick a weapon below, then use it in space";
  const std::string& name = weapon->name();
  if (weapon->data && weapon->data->IsTargettable) return "Press on your target, drag the way the " + name + " should fly, let go";
  switch (weapon->type) {
    case WeaponType::HOLD_TO_FIRE: return "Hold anywhere in space to fire the " + name;
    case WeaponType::REMOTE: return "Tap to place the " + name + ", then detonate";
    case WeaponType::CONTROLLABLE: return "Tap to place the " + name + " and fly it";
    default: return "Tap anywhere in space to use the " + name;
  }
}

std::string UIWeaponHint::RefusalFor(const WeaponTemplate* weapon, int limit) {
  const std::string name = weapon ? weapon->name() : std::string("weapon");
  return "Only " + std::to_string(limit) + " " + name + (limit == 1 ? "" : "s") + " at a time: wait for one to land";
}

engine::SceneObject* UIWeaponHint::UnavailableUnderPointer() {
  const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  engine::SceneObject* o = es ? es->PointerEnterObject() : nullptr;
  // The pointer may rest on the entry's icon or label.
  for (int up = 0; o && up < 3; ++up) {
    if (const auto* toggle = o->GetComponent<UIToggleSelectWeapon>()) return toggle->weapon ? nullptr : o;
    engine::Transform* parent = o->transform().parent();
    o = parent ? &parent->sceneObject() : nullptr;
  }
  return nullptr;
}

void UIWeaponHint::OnEnable() { WeaponController::onWeaponRefusedE.Add(this, &UIWeaponHint::Refused); }
void UIWeaponHint::OnDisable() { WeaponController::onWeaponRefusedE.RemoveOwner(this); }

void UIWeaponHint::Refused(const WeaponTemplate* weapon, int limit) {
  if (text) text->text = RefusalFor(weapon, limit);
  refusalUntil_ = engine::Time::realtimeSinceStartup() + kRefusalSeconds;
}

// Only a change of selection rewrites the line, so a steady frame builds no string.
void UIWeaponHint::LateUpdate() {
  const WeaponTemplate* selected = WeaponController::_selectedWeapon;
  if (refusalUntil_ >= 0.0f) {
    if (engine::Time::realtimeSinceStartup() < refusalUntil_ && selected == shown_) return;
    refusalUntil_ = -1.0f;
    initialised_ = false;  // put the hint back
  }
  // A greyed-out weapon says why when the pointer rests on it.
  if (engine::SceneObject* unavailable = UnavailableUnderPointer()) {
    if (unavailable != hoverShown_.get()) {
      hoverShown_ = unavailable;
      const auto* label = unavailable->GetComponentInChildren<engine::ui::Text>();
      if (text) text->text = (label ? label->text : unavailable->name()) + " is not available yet";
    }
    return;
  }
  if (hoverShown_) {
    hoverShown_.Reset();
    initialised_ = false;
  }
  const AI::Faction* faction = WeaponController::_selectedFaction;
  if (initialised_ && selected == shown_ && faction == shownFaction_) return;
  initialised_ = true;
  shown_ = selected;
  shownFaction_ = faction;
  if (text) text->text = !selected && faction ? std::string(kShipHint) : HintFor(selected);
}

}  // namespace Quillon::Weapons
