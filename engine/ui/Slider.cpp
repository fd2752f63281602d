#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Slider::SetFromPointer(glm::vec2 screen) {
  if (!IsInteractable()) return;
  // The track is the fill's parent when there is one, else the slider itself.
  const RectTransform* track = fillRect ? fillRect->parentRect() : nullptr;
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  const Rect r = track->rect();
  const glm::vec2 p = track->ScreenToLocalPoint(screen);
  const int axis = direction == Direction::LeftToRight ? 0 : 1;
  const float size = r.size()[axis];
  if (size <= 0.0f) return;
  SetNormalizedValue(std::clamp((p[axis] - r.min[axis]) / size, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
  const bool horizontal = direction == Direction::LeftToRight;
  const bool along = horizontal ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                                : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
  if (!IsInteractable() || !along) {
    Selectable::OnMove(e);
    return;
  }
  const bool raise = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
  const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * keyStep;
  // At the end it points past, a fresh press moves the focus on, so what sits beside the
  // slider can be reached; a held one stops at the end rather than run past it.
  const float before = value_;
  SetValue(value_ + (raise ? step : -step));
  if (value_ != before || e.repeat)
    e.used = true;
  else
    Selectable::OnMove(e);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = direction == Direction::LeftToRight ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin[axis] = 0.0f;
    f->anchorMax[axis] = n;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin[axis] = n;
    h->anchorMax[axis] = n;
  }
}

}  // namespace engine::ui
