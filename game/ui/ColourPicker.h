#pragma once
// A hue-saturation-value picker: a square of 480 units picks saturation (across) and value
// (up), a bar of 480 units picks hue, preset buttons pick a colour outright. The picked colour
// goes to a swatch image and to a global shader colour named by the caller, so the creator's
// paint colour and the grid colour of the settings use the same component.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
struct Bitmap;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Quillon::UI {

class ColourPicker : public engine::Behaviour {
 public:
  static constexpr float kSide = 480.0f;

  // The square, drawn in the pure hue under a generated overlay (SaturationValueBitmap).
  engine::Ref<engine::ui::Image> _colourGradient;
  engine::Ref<engine::ui::RectTransform> _colourPickerPos;  // marker in the square (its child)
  engine::Ref<engine::ui::RectTransform> _hueGradient;      // the hue bar
  engine::Ref<engine::ui::RectTransform> _huePickerPos;     // marker on the bar (its child)
  glm::vec3 HSV{0.0f, 0.0f, 0.5f};
  std::string _shaderColour;
  engine::Ref<engine::ui::Image> _colour;  // the swatch being edited
  // Every colour the player picks.
  engine::Event<glm::vec4> onColourPickedE;

  // Pressing or dragging in the square, at a screen point.
  void ColourSelect(glm::vec2 screenPoint);
  // Pressing or dragging on the hue bar, at a screen point.
  void SetHue(glm::vec2 screenPoint);
  void ColourSelectButton(const engine::ui::Image* image);
  void SetColourImage(engine::ui::Image* image);
  void SetColourString(std::string shaderColour) { _shaderColour = std::move(shaderColour); }
  void SetHSV(glm::vec4 colour);
  // Moves the pick by `delta` in hue, saturation and value (each kept in 0..1) and publishes it.
  void Nudge(glm::vec3 delta);
  glm::vec4 PickedColour() const;

  static glm::vec4 HSVToRGB(glm::vec3 hsv);
  static glm::vec3 RGBToHSV(glm::vec4 colour);
  // Grey and alpha such that, drawn over the pure hue, pixel (s, v) shows the colour (h, s, v).
  static void SaturationValueBitmap(engine::ui::Bitmap& out, int size);
  // The hues left to right at full saturation and value.
  static void HueBitmap(engine::ui::Bitmap& out, int width, int height);

 protected:
  void Start() override;

 private:
  void ShowMarkers();
  void Publish(glm::vec4 colour);
};

// Forwards presses and drags on the square or the hue bar to the picker.
class UIColourPickerArea : public engine::Behaviour, public engine::ui::IPointerDownHandler, public engine::ui::IDragHandler,
                           public engine::ui::IBeginDragHandler {
 public:
  engine::Ref<ColourPicker> picker;
  bool hueBar = false;
  void OnPointerDown(engine::ui::PointerEventData& e) override { Forward(e.position); }
  void OnBeginDrag(engine::ui::PointerEventData& e) override { Forward(e.position); }
  void OnDrag(engine::ui::PointerEventData& e) override { Forward(e.position); }

 private:
  void Forward(glm::vec2 screen);
};

// The square or the hue bar with keys and the pad: a move steps the pick (across the square
// saturation, up and down value; along the bar hue), and a move past the edge goes on to the
// next control as any other move would.
class UIColourPickerKeys : public engine::ui::Selectable {
 public:
  static constexpr float kStep = 0.05f;
  engine::Ref<ColourPicker> picker;
  bool hueBar = false;

  void OnMove(engine::ui::AxisEventData& e) override;
};

}  // namespace Quillon::UI
