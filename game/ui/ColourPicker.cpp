/*
 * Keeps the pick as one HSV triple and derives the rest from it. Pointer positions and key steps
 * change HSV, then ShowMarkers redraws the square and markers, and Publish sends the RGB colour to
 * the swatch, the shader global and the listeners. Colours that come from outside go through
 * SetHSV, which moves the markers without publishing. The two bitmap functions generate pictures
 * that match this mapping.
 */
#include "game/ui/ColourPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Quillon::UI {

glm::vec4 ColourPicker::HSVToRGB(glm::vec3 hsv) {
  const float h = hsv.x - std::floor(hsv.x), s = std::clamp(hsv.y, 0.0f, 1.0f), v = std::clamp(hsv.z, 0.0f, 1.0f);
  // Hue 1 is red again, as hue 0.
  const float h6 = (hsv.x >= 1.0f ? 0.0f : h) * 6.0f;
  // The hue circle has six sectors, and `f` is the position within one. Hue 0.25 at full
  // saturation and value gives h6 = 1.5, sector 1, f = 0.5 and so (0.5, 1, 0). The min keeps a hue
  // that rounds up to 6 in the last sector, where f = 1 gives red.
  const int sector = std::min(static_cast<int>(h6), 5);
  const float f = h6 - static_cast<float>(sector);
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

glm::vec3 ColourPicker::RGBToHSV(glm::vec4 c) {
  const float r = std::clamp(c.r, 0.0f, 1.0f), g = std::clamp(c.g, 0.0f, 1.0f), b = std::clamp(c.b, 0.0f, 1.0f);
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float d = max - min;
  float h = 0.0f;
  // Greys have no hue and keep 0, which also avoids dividing by zero. Otherwise the largest
  // channel picks the third of the circle.
  if (d > 0.0f) {
    if (max == r)
      h = (g - b) / d;
    else if (max == g)
      h = 2.0f + (b - r) / d;
    else
      h = 4.0f + (r - g) / d;
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    if (h < 0.0f) h += 1.0f;
  }
  return {h, max > 0.0f ? d / max : 0.0f, max};
}

void ColourPicker::SaturationValueBitmap(engine::ui::Bitmap& out, int size) {
  out.Resize(size, size);
  for (int row = 0; row < size; ++row) {
    const float v = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size);  // rows from the top
    for (int col = 0; col < size; ++col) {
      const float s = (static_cast<float>(col) + 0.5f) / static_cast<float>(size);
      // Over the hue H: grey g at alpha a gives g a + H (1 - a) = v (1 - s) + v s H.
      const float a = 1.0f - v * s;
      // With s = 0.25 and v = 0.75, a is 0.8125 and grey about 0.692, stored as 207 and 177. Alpha
      // reaches 0 only where s and v are both 1; the pure hue shows through there and grey does
      // not matter.
      const float grey = a > 0.0f ? v * (1.0f - s) / a : 0.0f;
      uint8_t* p = &out.rgba[(static_cast<size_t>(row) * size + col) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
  }
}

void ColourPicker::HueBitmap(engine::ui::Bitmap& out, int width, int height) {
  out.Resize(width, height);
  for (int col = 0; col < width; ++col) {
    // Sampled at the column's centre: a bar two pixels wide gets hues 0.25 and 0.75, stored as
    // (128, 255, 0) and (128, 0, 255).
    const glm::vec4 c = HSVToRGB({(static_cast<float>(col) + 0.5f) / static_cast<float>(width), 1.0f, 1.0f});
    for (int row = 0; row < height; ++row) {
      uint8_t* p = &out.rgba[(static_cast<size_t>(row) * width + col) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
      p[3] = 255;
    }
  }
}

void ColourPicker::Start() {
  if (engine::ui::Image* swatch = _colour.get())
    SetHSV(swatch->colour);
  else
    ShowMarkers();
}

glm::vec4 ColourPicker::PickedColour() const { return HSVToRGB(HSV); }

void ColourPicker::Publish(glm::vec4 colour) {
  colour.a = 1.0f;
  if (engine::ui::Image* swatch = _colour.get()) swatch->colour = colour;
  if (!_shaderColour.empty()) engine::Shader::SetGlobalColour(_shaderColour, colour);
  // Raised last, so listeners find the swatch and the shader colour already updated.
  if (onColourPickedE.HasListeners()) onColourPickedE.Raise(colour);
}

void ColourPicker::ColourSelect(glm::vec2 screenPoint) {
  engine::ui::Image* square = _colourGradient.get();
  if (!square) return;
  // The square's local space is centred on it (pivot 0.5) and carries the canvas scale.
  const glm::vec2 local = square->rectTransform()->ScreenToLocalPoint(screenPoint);
  // A drag beyond the square sticks to its edge: local x = 120 gives saturation 0.75, and y = -300
  // is cut to -0.5, value 0.
  const float u = std::clamp(local.x / kSide, -0.5f, 0.5f);
  const float w = std::clamp(local.y / kSide, -0.5f, 0.5f);
  HSV.y = u + 0.5f;
  HSV.z = w + 0.5f;
  ShowMarkers();
  Publish(PickedColour());
}

void ColourPicker::SetHue(glm::vec2 screenPoint) {
  engine::ui::RectTransform* bar = _hueGradient.get();
  if (!bar) return;
  const float h = bar->ScreenToLocalPoint(screenPoint).x / kSide;
  // The right end stays hue 1 rather than 0, so the marker does not jump to the left although both
  // are red.
  HSV.x = std::clamp(h, -0.5f, 0.5f) + 0.5f;
  ShowMarkers();
  Publish(PickedColour());
}

void ColourPicker::ColourSelectButton(const engine::ui::Image* image) {
  if (!image) return;
  const glm::vec4 c = image->colour;
  // The preset goes out as it is, apart from alpha, rather than after a round trip through HSV.
  Publish(c);
  SetHSV(c);
}

void ColourPicker::SetColourImage(engine::ui::Image* image) {
  _colour = image;
  // Adopts the new swatch's colour without publishing, since choosing what to edit is not a pick.
  if (image) SetHSV(image->colour);
}

void ColourPicker::Nudge(glm::vec3 delta) {
  // Hue stops at the ends too instead of wrapping: 0.98 + 0.05 gives 1.
  HSV = glm::clamp(HSV + delta, glm::vec3(0.0f), glm::vec3(1.0f));
  ShowMarkers();
  Publish(PickedColour());
}

void UIColourPickerKeys::OnMove(engine::ui::AxisEventData& e) {
  ColourPicker* p = picker.get();
  if (!p || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  using engine::ui::MoveDirection;
  const bool horizontal = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right;
  const float sign = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up ? 1.0f : -1.0f;
  // The channel this move steps, or none: the bar takes only moves along it.
  int channel = -1;
  if (hueBar) {
    if (horizontal) channel = 0;
  } else if (e.moveDir != MoveDirection::None) {
    channel = horizontal ? 1 : 2;
  }
  const float at = channel >= 0 ? p->HSV[channel] : 0.0f;
  // Nudge clamps to exactly 0 or 1, so these comparisons are reliable: a step from 0.98 stops at
  // 1, and the next move that way leaves the control.
  const bool pastEdge = channel < 0 || (sign > 0.0f ? at >= 1.0f : at <= 0.0f);
  if (pastEdge) {
    Selectable::OnMove(e);
    return;
  }
  glm::vec3 delta(0.0f);
  delta[channel] = sign * kStep;
  p->Nudge(delta);
  e.used = true;
}

void ColourPicker::SetHSV(glm::vec4 colour) {
  HSV = RGBToHSV(colour);
  ShowMarkers();
}

void ColourPicker::ShowMarkers() {
  // The square takes the hue alone; the overlay supplies saturation and value. The positions below
  // invert ColourSelect and SetHue, so saturation 0.75 puts the marker at x = 120.
  if (engine::ui::Image* square = _colourGradient.get()) square->colour = HSVToRGB({HSV.x, 1.0f, 1.0f});
  if (engine::ui::RectTransform* m = _colourPickerPos.get())
    m->anchoredPosition = glm::vec2((HSV.y - 0.5f) * kSide, (HSV.z - 0.5f) * kSide);
  if (engine::ui::RectTransform* m = _huePickerPos.get()) m->anchoredPosition.x = (HSV.x - 0.5f) * kSide;
}

void UIColourPickerArea::Forward(glm::vec2 screen) {
  ColourPicker* p = picker.get();
  if (!p) return;
  if (hueBar)
    p->SetHue(screen);
  else
    p->ColourSelect(screen);
}

}  // namespace Quillon::UI
