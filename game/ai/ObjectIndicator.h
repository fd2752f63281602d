#pragma once
// Who a ship is, on screen. Each ship (and the planet killer) owns an icon that follows it while
// it is in view (faction, class, corner, outline, hull and shield bars) and an arrow on the
// screen's rim while it is not. Colours say how the viewer's faction (the piloted ship's, else
// the player's side) regards the ship's; zoomed out the icon shrinks to the faction mark alone,
// zoomed in it shows the rest, with a half-second cross-fade between the two.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui
namespace Quillon::AI {
class Ship;
struct Faction;
struct ShipData;
}  // namespace Quillon::AI

// The parts of an icon template.
class IndicatorIcon : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> followT;  // reserved
  engine::Ref<engine::ui::Image> faction, ship, outline, health, shields, shipType, factionCorner;
};

// The parts of an arrow template: the faction mark, and the pointer turned toward the ship.
class IndicatorArrow : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> faction, pointer;
};

class ObjectIndicator : public engine::Behaviour {
 public:
  // After the camera rig's easing, so icons sit where the ship is drawn this frame.
  static constexpr int executionOrder = 100;
  // Orthographic sizes up to this show the detailed icon.
  static constexpr float kDetailZoom = 70.0f;
  // The cross-fade runs from 1 to 0 at this rate a second.
  static constexpr float kFadeRate = 2.0f;
  static constexpr const char* kPlayerIcon = "indicator_player";

  // Published by the game's interface; without them an indicator makes nothing and stays idle.
  static inline const engine::Template* iconTemplate = nullptr;
  static inline const engine::Template* arrowTemplate = nullptr;
  static inline engine::Ref<engine::SceneObject> iconParent, arrowParent;
  // Raised when the piloting display closes: each indicator goes back to its own ship's view.
  static inline engine::Event<> onHideUIE;

  engine::Ref<engine::ui::Image> health, shields;
  engine::Ref<engine::SceneObject> indicatorT, indicatorIconT;
  engine::Ref<engine::ui::Image> indicatorArrowImage;
  engine::Ref<engine::Camera> _camera;
  glm::vec3 screenPos{0.0f};
  glm::vec3 screenCentre{0.0f};
  engine::Ref<Quillon::AI::Ship> parentShip, aiShip, defaultShip;
  engine::Ref<IndicatorIcon> indicatorIcon;
  engine::Ref<IndicatorArrow> indicatorArrow;
  bool controlledObject = false;
  bool defaultControllable = false;
  engine::ui::Sprite playerIcon;
  bool forceEnemy = false;
  // Shown in place of a faction mark when the object flies for no faction (a weapon).
  std::string weaponIcon;
  float transitionIndicator = 0.0f;
  bool zoomedIndicator = true;

  void SetUIDetails(Quillon::AI::Ship* ship);
  void UpdateFactionIcons();
  void SetUIEnemyWeapon(const Quillon::AI::Faction* faction, const Quillon::AI::ShipData* data);
  void DefaultUIDefaults();
  void RemoveUIElements();

  bool iconShown() const;
  bool arrowShown() const;
  // The relation colour this indicator shows now (without the form's alpha).
  glm::vec4 RelationColour() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  // The faction whose icon the indicator shows: its ship's, or the weapon's it was given.
  const Quillon::AI::Faction* shownFaction_ = nullptr;
  const Quillon::AI::ShipData* weaponData_ = nullptr;
  bool iconVisible_ = false, arrowVisible_ = false;
  engine::Ref<engine::ui::RectTransform> iconRect_, arrowRect_;

  void MakeElements();
  const Quillon::AI::Faction* FactionShown() const;
  bool OwnObject() const { return controlledObject || defaultControllable; }
  void SetIconDetails();
  void SetIndicatorDetails();
  void ApplyColours();
  void SetFormAlphas(float detailed);
  void MoveIndicator(engine::Camera& cam, glm::vec3 screen, bool behind);
  void SetVisibility(bool inView, float zoom);
  void TransitionIndicator();
  void ShowIcon(bool show);
  void ShowArrow(bool show);
};
