#include "game/weapons/UIWeaponHint.h"

#include "engine/ui/EventSystem.h"
#include "game/settings/LocalisationController.h"
#include "game/weapons/UIToggleSelectWeapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponData.h"

namespace Quillon::Weapons {

std::string UIWeaponHint::WeaponName(const WeaponTemplate* weapon) {
  if (!weapon) return Localisation::Localised("hint.aWeapon");
  // A weapon from a mod has no key: its own name shows.
  const std::string key = "weapon." + weapon->name();
  return Localisation::HasLocalisedKey(key) ? Localisation::Localised(key) : weapon->name();
}

// Whole sentences with the name as a placeholder: word order and case differ between languages.
std::string UIWeaponHint::HintFor(const WeaponTemplate* weapon) {
  if (!weapon) return Localisation::Localised("hint.none");
  const std::string name = WeaponName(weapon);
  // Weapons whose kind of use does not say it all have a sentence of their own.
  if (const std::string own = "hint.weapon." + weapon->name(); Localisation::HasLocalisedKey(own))
    return Localisation::LocalisedFormat(own, {{"weapon", name}});
  const char* key = "hint.tap";
  if (weapon->data && weapon->data->IsTargettable) {
    key = "hint.aim";
  } else {
    switch (weapon->type) {
      case WeaponType::HOLD_TO_FIRE: key = "hint.hold"; break;
      case WeaponType::REMOTE: key = "hint.remote"; break;
      case WeaponType::CONTROLLABLE: key = "hint.pilot"; break;
      default: break;
    }
  }
  return Localisation::LocalisedFormat(key, {{"weapon", name}});
}

std::string UIWeaponHint::RefusalFor(const WeaponTemplate* weapon, int limit) {
  return Localisation::LocalisedFormat("hint.limit", {{"weapon", WeaponName(weapon)}, {"count", std::to_string(limit)}});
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

void UIWeaponHint::OnEnable() {
  WeaponController::onWeaponRefusedE.Add(this, &UIWeaponHint::Refused);
  // A new language rewrites the line on the next frame.
  Localisation::LocalisationController::onLanguageChangedE.Add(
      [this] {
        initialised_ = false;
        hoverShown_.Reset();
      },
      this);
}
void UIWeaponHint::OnDisable() {
  WeaponController::onWeaponRefusedE.RemoveOwner(this);
  Localisation::LocalisationController::onLanguageChangedE.RemoveOwner(this);
}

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
      if (text)
        text->text = Localisation::LocalisedFormat("hint.unavailable", {{"weapon", label ? label->text : unavailable->name()}});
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
  if (text) text->text = !selected && faction ? Localisation::Localised("hint.ship") : HintFor(selected);
}

}  // namespace Quillon::Weapons
