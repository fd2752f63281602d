/*
 * Draws an aiming drag as arrows at its start, middle and end, turned along its direction. The
 * static calls forward to the single instance and do nothing without one. Hiding only recolours
 * the arrows, so SetArrows brings them back by setting the colour again.
 */
#include "game/weapons/UIArrowAiming.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/settings/ColourController.h"

namespace Quillon::UI {

using Core::ColourController;

void UIArrowAiming::SetArrows(glm::vec2 inputStart, glm::vec2 inputEnd) {
  if (instanceExists()) instance()->SetArrowsImpl(inputStart, inputEnd);
}

void UIArrowAiming::HideArrows() {
  if (instanceExists()) instance()->HideArrowsImpl();
}

void UIArrowAiming::SetArrowsImpl(glm::vec2 start, glm::vec2 end) {
  const glm::vec2 d = end - start;
  const float len = glm::length(d);
  // Shortens a long drag but keeps its direction: with Dist at 10, a drag of 30 to the right ends
  // 10 from the start.
  if (len > Dist && len > 0.0f) end = start + d / len * Dist;
  const glm::vec2 dir = end - start;
  const float angle = glm::degrees(std::atan2(dir.y, dir.x));
  // The loop below indexes this by arrow, so _arrows must not hold more than three.
  const glm::vec2 points[3] = {start, (start + end) * 0.5f, end};
  for (size_t i = 0; i < _arrows.size(); ++i) {
    engine::ui::Image* arrow = _arrows[i].get();
    if (!arrow) continue;
    if (auto* rt = arrow->rectTransform()) rt->SetScreenPosition(points[i]);
    arrow->transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    arrow->colour = ColourController::VisibleArrowColour();
  }
}

void UIArrowAiming::HideArrowsImpl() {
  for (const auto& a : _arrows)
    if (engine::ui::Image* arrow = a.get()) arrow->colour = ColourController::InvisibleArrowColour();
}

}  // namespace Quillon::UI
