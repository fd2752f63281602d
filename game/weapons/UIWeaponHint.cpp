#include "game/weapons/UIWeaponHint.h"

#include "engine/ui/EventSystem.h"
#include "game/weapons/UIToggleSelectWeapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponData.h"

namespace Quillon::Weapons {

namespace {

struct WeaponHintText {
  std::string_view weapon;  // the asset's name
  std::string_view text;
};
// What each weapon wants, where the kind of use alone does not say it.
constexpr WeaponHintText kWeaponHints[] = {
    {"Energy_Orb", "Press on your target, drag the way the orb should tunnel, let go"},
    {"Homing_Missile", "Press on a target, drag the way to launch the missile, let go: it homes in"},
    {"MissileCluster", "Tap near your targets: the pod sends a ring of homing missiles at them"},
    {"Mine", "Tap to lay a mine: whatever touches it sets it off"},
    {"C4", "Tap to place remote charges, then press Detonate to set them off"},
    {"Terraformer", "Hold and drag over the planet to shape it"},
};

}  // namespace

std::string UIWeaponHint::Format(std::string_view text, std::string_view arg0, std::string_view arg1) {
  std::string out;
  out.reserve(text.size() + arg0.size() + arg1.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && (text[i + 1] == '0' || text[i + 1] == '1')) {
      out += text[i + 1] == '0' ? arg0 : arg1;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string UIWeaponHint::DisplayName(const WeaponTemplate& weapon) {
  std::string name = weapon.name();
  for (char& ch : name)
    if (ch == '_') ch = ' ';
  return name;
}

std::string UIWeaponHint::HintFor(const WeaponTemplate* weapon) {
  if (!weapon) return "Pick a weapon below, then use it in space";
  if (weapon->data && !weapon->data->hint.empty()) return weapon->data->hint;
  for (const WeaponHintText& h : kWeaponHints)
    if (h.weapon == weapon->name()) return std::string(h.text);
  const std::string name = DisplayName(*weapon);
  if (weapon->data && weapon->data->IsTargettable)
    return Format("Press on your target, drag the way the {0} should fly, let go", name);
  switch (weapon->type) {
    case WeaponType::HOLD_TO_FIRE: return Format("Hold anywhere in space to fire the {0}", name);
    case WeaponType::REMOTE: return Format("Tap to place the {0}, then detonate", name);
    case WeaponType::CONTROLLABLE: return Format("Tap to place the {0} and fly it", name);
    default: return Format("Tap anywhere in space to use the {0}", name);
  }
}

std::string UIWeaponHint::RefusalFor(const WeaponTemplate* weapon, int limit) {
  const std::string name = weapon ? DisplayName(*weapon) : std::string("weapon");
  if (limit == 1) return Format("Only 1 {0} at a time: wait for it to land", name);
  return Format("Only {0} of the {1} at a time: wait for one to land", std::to_string(limit), name);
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
