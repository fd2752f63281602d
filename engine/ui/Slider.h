#pragma once
// A value between two bounds set by pressing or dragging along the slider, or by the
// arrow keys while selected; a fresh arrow press past either end moves the focus on instead.
// The fill and handle rectangles follow the value.
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  enum class Direction { LeftToRight, BottomToTop };

  Event<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // Fraction of the range one arrow-key press moves.
  float keyStep = 0.1f;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { SetFromPointer(e.position); }
  void OnDrag(PointerEventData& e) override { SetFromPointer(e.position); }
  void OnMove(AxisEventData& e) override;

 private:
  void Set(float v, bool notify);
  void SetFromPointer(glm::vec2 screen);
  void UpdateVisuals();
  float value_ = 0.0f;
};

}  // namespace engine::ui
