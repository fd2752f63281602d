/*
 * Keeps one icon and one rim arrow per object in step with its ship, the viewer and the camera.
 * Awake, or else OnEnable, makes both from the templates; SetUIDetails or SetUIEnemyWeapon dresses
 * them with sprites and colours; LateUpdate then chooses icon or arrow, places it and runs the
 * fade. The choice is kept in iconVisible_ and arrowVisible_, which the placing code reads, so
 * SetVisibility has to run before MoveIndicator. Colour and alpha are written apart: tints keep an
 * image's alpha, and SetFormAlphas alone decides which form shows.
 */
#include "game/ai/ObjectIndicator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/IndicatorMath.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipClass.h"
#include "game/ai/ShipData.h"
#include "game/foundation/Ratio.h"
#include "game/input/InputController.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIIcons.h"
#include "game/weapons/WeaponController.h"

using Quillon::AI::Ship;
using Quillon::Core::ColourController;
using Quillon::Weapons::WeaponController;

namespace {

glm::vec4 IndicatorColourOf(Quillon::AI::Relation r) {
  switch (r) {
    case Quillon::AI::Relation::Ally: return ColourController::AllyColour();
    case Quillon::AI::Relation::Enemy: return ColourController::EnemyColour();
    default: return ColourController::NeutralColour();
  }
}

// Keeps the image's own alpha, so a recolour in the middle of a cross-fade does not make a faded
// part reappear.
void IndicatorTint(engine::ui::Image* img, glm::vec4 colour) {
  if (img) img->colour = glm::vec4(glm::vec3(colour), img->colour.a);
}

void IndicatorAlpha(engine::ui::Image* img, float a) {
  if (img) img->colour.a = a;
}

engine::ui::Sprite IndicatorSprite(const std::string& name) {
  return name.empty() ? engine::ui::Sprite{} : Quillon::UI::UIIcons::Shared().Get(name);
}

// An image without a sprite would draw a plain square: it shows nothing instead.
void IndicatorShowSprite(engine::ui::Image* img, const engine::ui::Sprite& sprite) {
  if (!img) return;
  img->sprite = sprite;
  img->SetEnabled(static_cast<bool>(sprite.bitmap));
}

}  // namespace

void ObjectIndicator::Awake() {
  _camera = engine::Camera::main();
  if (engine::Camera* cam = _camera.get())
    screenCentre = glm::vec3(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0.0f);
  // An icon assigned before Awake is kept.
  if (!playerIcon.bitmap) playerIcon = IndicatorSprite(kPlayerIcon);
  MakeElements();
  if (defaultControllable) {
    if (IndicatorIcon* icon = indicatorIcon.get())
      if (icon->outline) icon->outline->SetEnabled(false);
    SetIconDetails();
  }
}

void ObjectIndicator::MakeElements() {
  // All four references must be there before either element is made. Otherwise both handles stay
  // empty, which is the sign for OnEnable to try again.
  if (!iconTemplate || !arrowTemplate || !iconParent || !arrowParent) return;
  engine::SceneObject* icon = engine::Instantiate(*iconTemplate, &iconParent->transform());
  engine::SceneObject* arrow = engine::Instantiate(*arrowTemplate, &arrowParent->transform());
  indicatorIconT = icon;
  indicatorT = arrow;
  iconRect_ = icon ? icon->GetComponent<engine::ui::RectTransform>() : nullptr;
  arrowRect_ = arrow ? arrow->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!icon || !arrow) engine::Log::Error("ObjectIndicator: '{}' could not make its icon or arrow", name());
  if (icon) {
    indicatorIcon = icon->GetComponent<IndicatorIcon>();
    if (IndicatorIcon* parts = indicatorIcon.get()) {
      health = parts->health;
      shields = parts->shields;
    }
    // Made hidden: the icon appears only when LateUpdate has found the object in view, so it is
    // not seen at the template's position first.
    icon->SetActive(false);
  }
  if (arrow) {
    indicatorArrow = arrow->GetComponent<IndicatorArrow>();
    if (IndicatorArrow* parts = indicatorArrow.get()) indicatorArrowImage = parts->faction;
    arrow->SetActive(false);
  }
}

void ObjectIndicator::OnEnable() {
  // Made before the interface published its layer (a pool warmed early): make them now.
  if (!indicatorIconT && !indicatorT) MakeElements();
  // The tracked ship is not ours to show: each indicator refreshes its own ship, so a take-over
  // recolours every icon and moves none of them.
  InputController::onAIShipTrackE.Add([this](engine::SceneObject*) {
    // An object with a ship is dressed again in full, since the take-over may have changed whether
    // it is the viewer's own. One without a ship only needs new colours.
    if (Ship* own = Ship::Get(&sceneObject())) SetUIDetails(own);
    else UpdateFactionIcons();
  }, this);
  onHideUIE.Add(this, &ObjectIndicator::DefaultUIDefaults);
}

// Undoes both subscriptions of OnEnable, by owner, so a disabled object gets no more events and a
// second enable does not subscribe twice. The marks are not children of this object, so they have
// to be hidden by hand.
void ObjectIndicator::OnDisable() {
  InputController::onAIShipTrackE.RemoveOwner(this);
  onHideUIE.RemoveOwner(this);
  ShowIcon(false);
  ShowArrow(false);
}

void ObjectIndicator::OnDestroy() { RemoveUIElements(); }

void ObjectIndicator::RemoveUIElements() {
  // The interface may have gone first (a scene load takes the canvas with it): nothing to do.
  if (engine::SceneObject* icon = indicatorIconT.get()) engine::Destroy(icon);
  if (engine::SceneObject* arrow = indicatorT.get()) engine::Destroy(arrow);
  // With the handles empty, a later OnEnable makes a new pair.
  indicatorIconT.Reset();
  indicatorT.Reset();
  iconVisible_ = arrowVisible_ = false;
}

bool ObjectIndicator::iconShown() const { return iconVisible_ && indicatorIconT; }
bool ObjectIndicator::arrowShown() const { return arrowVisible_ && indicatorT; }

// The flag is set even when the icon is missing; iconShown therefore tests both. SetActive is
// called only on a change, as this runs each frame.
void ObjectIndicator::ShowIcon(bool show) {
  iconVisible_ = show;
  if (engine::SceneObject* o = indicatorIconT.get())
    if (o->activeSelf() != show) o->SetActive(show);
}

void ObjectIndicator::ShowArrow(bool show) {
  arrowVisible_ = show;
  if (engine::SceneObject* o = indicatorT.get())
    if (o->activeSelf() != show) o->SetActive(show);
}

// The ship's present faction comes first, so a ship that changes sides is shown correctly at the
// next dressing. The faction given to SetUIEnemyWeapon is the fallback, and the result is null
// when there is neither.
const Quillon::AI::Faction* ObjectIndicator::FactionShown() const {
  if (const Ship* ship = defaultShip.get())
    if (const Quillon::AI::Faction* f = ship->faction()) return f;
  return shownFaction_;
}

// The order decides: a forced enemy is hostile even if it is also the viewer's own, and an own
// object is an ally without asking for opinions. The rest is judged by the piloted ship's faction,
// or by faction 0 when no ship is piloted. An object without a faction is neutral.
glm::vec4 ObjectIndicator::RelationColour() const {
  if (forceEnemy) return ColourController::EnemyColour();
  if (OwnObject()) return ColourController::AllyColour();
  const Ship* piloted = WeaponController::_aiShip ? Ship::Get(WeaponController::_aiShip.get()) : nullptr;
  const int viewer = piloted ? piloted->FactionID() : 0;
  const Quillon::AI::Faction* shown = FactionShown();
  if (!shown) return ColourController::NeutralColour();
  return IndicatorColourOf(Quillon::AI::CheckOpinion(AllegianceManager::CheckFactionOpinion(viewer, shown->ID)));
}

void ObjectIndicator::SetUIDetails(Ship* ship) {
  // Only the first ship given is kept here, so later calls do not change whose health, faction and
  // death this indicator follows.
  if (!defaultShip && ship) defaultShip = ship;
  if (WeaponController::_aiShip) {
    if (ship && WeaponController::_aiShip.get() == &sceneObject()) controlledObject = true;
  } else {
    controlledObject = defaultControllable;
  }
  parentShip = ship;
  SetIconDetails();
  SetIndicatorDetails();
}

void ObjectIndicator::SetIconDetails() {
  IndicatorIcon* icon = indicatorIcon.get();
  if (!icon) return;
  const Quillon::AI::Faction* f = FactionShown();
  const engine::ui::Sprite factionSprite = IndicatorSprite(f ? f->icon : weaponIcon);
  const Quillon::AI::ShipData* data = weaponData_;
  // A ship's data replaces the weapon's data even when it is null; class icon and scale then fall
  // back to none and 1.
  if (const Ship* ship = defaultShip.get()) data = ship->data;
  // The viewer's own object carries the player icon as its large mark, while the corner still
  // shows the faction.
  IndicatorShowSprite(icon->faction.get(), OwnObject() && playerIcon.bitmap ? playerIcon : factionSprite);
  IndicatorShowSprite(icon->factionCorner.get(), factionSprite);
  IndicatorShowSprite(icon->shipType.get(), IndicatorSprite(data && data->shipClass ? data->shipClass->icon : std::string()));
  if (icon->outline) icon->outline->SetEnabled(!OwnObject());
  // Set at each dressing: a pooled ship may come back as another class.
  const float k = data ? Quillon::AI::IndicatorIconScale(*data) : 1.0f;
  icon->transform().SetLocalScale(glm::vec3(k, k, 1.0f));
  ApplyColours();
  // Snaps to the form that fits the present zoom and drops a running fade: at size 70 or below, or
  // without a camera, the detailed form shows in full.
  zoomedIndicator = !_camera || _camera->orthographicSize <= kDetailZoom;
  transitionIndicator = 0.0f;
  SetFormAlphas(zoomedIndicator ? 1.0f : 0.0f);
}

void ObjectIndicator::SetIndicatorDetails() {
  IndicatorArrow* arrow = indicatorArrow.get();
  if (!arrow || !arrow->faction) return;
  const Quillon::AI::Faction* f = FactionShown();
  IndicatorShowSprite(arrow->faction.get(), IndicatorSprite(f ? f->icon : weaponIcon));
  IndicatorTint(arrow->faction.get(), RelationColour());
  IndicatorTint(arrow->pointer.get(), RelationColour());
}

void ObjectIndicator::ApplyColours() {
  const glm::vec4 c = RelationColour();
  if (IndicatorIcon* icon = indicatorIcon.get()) {
    IndicatorTint(icon->faction.get(), c);
    IndicatorTint(icon->outline.get(), c);
    IndicatorTint(icon->shipType.get(), c);
    IndicatorTint(icon->factionCorner.get(), c);
  }
  // This is the arrow's own faction mark, stored by MakeElements.
  IndicatorTint(indicatorArrowImage.get(), c);
  if (IndicatorArrow* arrow = indicatorArrow.get()) IndicatorTint(arrow->pointer.get(), c);
}

// A lighter refresh than SetIconDetails: it changes colours and the player icon, but leaves the
// class icon and scale alone.
void ObjectIndicator::UpdateFactionIcons() {
  ApplyColours();
  if (IndicatorIcon* icon = indicatorIcon.get(); icon && icon->faction && OwnObject() && playerIcon.bitmap)
    IndicatorShowSprite(icon->faction.get(), playerIcon);
  // A fade in progress is left to finish; setting the alphas here would make it jump.
  if (transitionIndicator <= 0.0f) {
    zoomedIndicator = !_camera || _camera->orthographicSize <= kDetailZoom;
    SetFormAlphas(zoomedIndicator ? 1.0f : 0.0f);
  }
}

void ObjectIndicator::SetUIEnemyWeapon(const Quillon::AI::Faction* faction, const Quillon::AI::ShipData* data) {
  // Nothing in this class lowers this flag again, so later refreshes keep the enemy colour.
  forceEnemy = true;
  shownFaction_ = faction;
  weaponData_ = data;
  SetIconDetails();
  SetIndicatorDetails();
}

void ObjectIndicator::DefaultUIDefaults() {
  if (Ship* own = Ship::Get(&sceneObject())) SetUIDetails(own);
  else {
    controlledObject = defaultControllable;
    UpdateFactionIcons();
  }
}

// `detailed` is the weight of the detailed form: 1 shows outline, class, corner and bars, 0 the
// faction mark alone.
void ObjectIndicator::SetFormAlphas(float detailed) {
  IndicatorIcon* icon = indicatorIcon.get();
  if (!icon) return;
  IndicatorAlpha(icon->faction.get(), 1.0f - detailed);
  IndicatorAlpha(icon->outline.get(), detailed);
  IndicatorAlpha(icon->shipType.get(), detailed);
  IndicatorAlpha(icon->factionCorner.get(), detailed);
  IndicatorAlpha(icon->health.get(), detailed);
  IndicatorAlpha(icon->shields.get(), detailed);
}

void ObjectIndicator::MoveIndicator(engine::Camera& cam, glm::vec3 screen, bool behind) {
  // The centre follows the window: a resize must not leave the arrows round the old one.
  screenCentre = glm::vec3(cam.pixelWidth() * 0.5f, cam.pixelHeight() * 0.5f, 0.0f);
  const glm::vec2 c(screenCentre);
  const Quillon::AI::EdgeArrow a = Quillon::AI::PlaceEdgeArrow(glm::vec2(screen), c, behind);
  // Stored every frame, also while the arrow is hidden, so it is already right when the arrow
  // appears.
  screenPos = glm::vec3(c + a.offset, 0.0f);
  if (arrowVisible_)
    if (engine::SceneObject* arrow = indicatorT.get()) {
      if (engine::ui::RectTransform* rt = arrowRect_.get()) rt->SetScreenPosition(glm::vec2(screenPos));
      arrow->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a.angle)));
      // The mark stays upright while its pointer swings round the rim.
      if (engine::ui::Image* mark = indicatorArrowImage.get())
        mark->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, -glm::degrees(a.angle)));
    }
  // The faction mark turns with the object, a quarter turn back: at a heading of 90 degrees it
  // stands unturned, at 0 it is turned by -90.
  if (iconVisible_)
    if (IndicatorIcon* icon = indicatorIcon.get(); icon && icon->faction)
      icon->faction->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, transform().eulerAngles().z - 90.0f));
}

void ObjectIndicator::SetVisibility(bool inView, float zoom) {
  ShowIcon(inView);
  ShowArrow(!inView);
  // No new fade starts out of view or during another one. The zoom is compared again on later
  // frames, so a change made meanwhile is picked up afterwards.
  if (!inView || transitionIndicator > 0.0f) return;
  // zoomedIndicator becomes the form being faded to, not the one still showing. Both comparisons
  // are strict, so a zoom of exactly 70 keeps the present form and cannot make it flip back and
  // forth.
  if (zoomedIndicator && zoom > kDetailZoom) {
    zoomedIndicator = false;
    transitionIndicator = 1.0f;
  } else if (!zoomedIndicator && zoom < kDetailZoom) {
    zoomedIndicator = true;
    transitionIndicator = 1.0f;
  }
}

void ObjectIndicator::TransitionIndicator() {
  if (transitionIndicator <= 0.0f) return;
  // Runs from 1 down to 0 in half a second. A frame of 0.1 s takes it from 1 to 0.8; on the way to
  // the detailed form that gives the details an alpha of 0.2 and the faction mark 0.8.
  transitionIndicator = std::max(0.0f, transitionIndicator - kFadeRate * engine::Time::deltaTime());
  // Toward the detailed form the faction mark fades out as the rest fades in.
  SetFormAlphas(zoomedIndicator ? 1.0f - transitionIndicator : transitionIndicator);
}

void ObjectIndicator::LateUpdate() {
  engine::Camera* cam = _camera.get();
  // The camera may not have existed at Awake, or may have gone since, so it is looked up again
  // until one is found.
  if (!cam) {
    _camera = engine::Camera::main();
    cam = _camera.get();
  }
  if (!cam || (!indicatorIconT && !indicatorT)) return;
  if (const Ship* ship = defaultShip.get()) {
    // A dying ship keeps its object a moment; its marks go at once.
    if (ship->dead()) {
      ShowIcon(false);
      ShowArrow(false);
      return;
    }
  }
  const glm::vec3 world = transform().position();
  bool behind = false;
  const glm::vec3 screen = cam->WorldToScreenPoint(world, &behind);
  const glm::vec3 vp = cam->WorldToViewportPoint(world);
  // A point behind the camera counts as out of view whatever its viewport coordinates. The edges
  // are inclusive: a ship at exactly x = 1 still has its icon, not its arrow.
  SetVisibility(!behind && vp.x >= 0.0f && vp.x <= 1.0f && vp.y >= 0.0f && vp.y <= 1.0f, cam->orthographicSize);
  MoveIndicator(*cam, screen, behind);
  TransitionIndicator();
  if (!iconVisible_) return;
  if (engine::ui::RectTransform* rt = iconRect_.get()) rt->SetScreenPosition(glm::vec2(screen));
  // Bars are filled here only for an object with a ship. Planet_Killer has none given to its
  // indicator and writes the same two images from its own Update.
  if (const Ship* ship = defaultShip.get()) {
    if (engine::ui::Image* h = health.get()) h->fillAmount = ship->data ? Quillon::Utilities::Ratio(ship->currentHealth, ship->data->maxHealth) : 0.0f;
    if (engine::ui::Image* s = shields.get()) {
      const Shield* shield = ship->shield.get();
      // A ship without a shield shows an empty bar.
      s->fillAmount = shield ? Quillon::Utilities::Ratio(shield->shieldHP, shield->maxHP) : 0.0f;
    }
  }
}
