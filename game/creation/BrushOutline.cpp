/*
 * Shows the brush as a ring while a planet is being edited. Each late update first decides whether
 * the ring is due, then rebuilds its circle from the pointer and the controller's current range.
 * Awake must have sized the point buffer first, because LateUpdate writes into it by index.
 */
#include "game/creation/BrushOutline.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/ui/PointerOverInterface.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/WeaponController.h"

void BrushOutline::Awake() {
  line = GetComponent<engine::LineRenderer>();
  points_.resize(kSegments);
}

void BrushOutline::LateUpdate() {
  engine::LineRenderer* l = line.get();
  if (!l) return;
  const engine::Camera* cam = engine::Camera::main();
  const bool touching = engine::Input::touchCount() > 0;
  const bool hovering = !engine::Input::touchSupported() || touching;
  const auto* selected = Quillon::Weapons::WeaponController::_selectedWeapon;
  visible_ = cam && hovering && CreationController::IsEditing() && selected == &Quillon::Weapons::TerraformerWeapon() &&
             !Quillon::UI::IsPointerOverInterface();
  l->SetEnabled(visible_);
  if (!visible_) return;
  const glm::vec3 screen = touching ? glm::vec3(engine::Input::GetTouch(0).position, 0.0f) : engine::Input::mousePosition();
  const glm::vec3 world = cam->ScreenToWorldPoint(screen);
  centre = glm::vec2(world.x, world.y);
  radius = CreationController::range;
  for (int i = 0; i < kSegments; ++i) {
    // The angle stops one step short of a full turn, so the last point does not repeat the first.
    // With a radius of 10, i = 12 is a quarter turn and lands 10 units above the centre.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kSegments);
    points_[static_cast<size_t>(i)] = glm::vec3(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius, -1.0f);
  }
  l->SetPositions(points_);
  // The ring's width follows the zoom, so it reads the same at every camera size.
  l->SetWidth(std::max(0.15f, cam->orthographicSize / 180.0f));
}
