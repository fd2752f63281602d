/*
 * Builds the picker's object tree from top to bottom and wires it to one ColourPicker. The square,
 * the hue bar and the presets each get a component that points back to that picker, which in turn
 * receives the parts it has to move or recolour. Positions are offsets from the root's centre with
 * y upwards, and each row is placed from the one above, so changing one size shifts all that
 * follows.
 */
#include "game/flow/ColourPickerUI.h"

#include <array>

#include "engine/ui/Ui.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/ui/ColourPicker.h"
#include "game/ui/UIButton.h"

using namespace engine::ui;
using engine::SceneObject;

namespace Quillon::UI {
namespace {

constexpr float kHueBarHeight = 40.0f;
constexpr float kPreset = 52.0f;

// Eight colours a planet is often painted in: rock, sand, rust, ice, moss, deep sea, lava, snow.
constexpr std::array<glm::vec4, 8> kPresets{{
    {1.0f, 0.0f, 0.0f, 1.0f},
    {0.85f, 0.72f, 0.48f, 1.0f},
    {0.62f, 0.32f, 0.18f, 1.0f},
    {0.55f, 0.8f, 0.95f, 1.0f},
    {0.3f, 0.55f, 0.25f, 1.0f},
    {0.12f, 0.25f, 0.6f, 1.0f},
    {1.0f, 0.55f, 0.1f, 1.0f},
    {0.95f, 0.95f, 0.97f, 1.0f},
}};

// A preset carries no colour value of its own: it passes its image to the picker, so the colour
// drawn on the button is the one source. Without a picker a press does only the base button's
// work.
class UIButtonPreset : public UIButton {
 public:
  engine::Ref<ColourPicker> picker;
  engine::Ref<Image> image;
  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (picker) picker->ColourSelectButton(image.get());
  }
};

// A ring that shows where the pick is, readable over light and dark colours alike.
SceneObject* Marker(SceneObject* parent, const char* name, glm::vec2 size) {
  // Two nested outlines, a dark one and a white one inset by 3 units on each side. The corner
  // radius is half the width, so a 34 x 34 marker is a circle while the 22 x 54 one on the hue bar
  // is a pill. Neither takes raycasts, so a press on the marker still reaches the area beneath.
  SceneObject* m = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
  Image* outer = Panel(m, glm::vec4(0.0f, 0.0f, 0.0f, 0.85f), size.x / 2.0f);
  outer->outlineWidth = 7.0f;
  outer->raycastTarget = false;
  SceneObject* inner = Node("Inner", m, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size - glm::vec2(6.0f));
  Image* ring = Panel(inner, glm::vec4(1.0f), (size.x - 6.0f) / 2.0f);
  ring->outlineWidth = 3.5f;
  ring->raycastTarget = false;
  return m;
}

}  // namespace

ColourPicker* BuildColourPicker(SceneObject* parent, Image* swatch, const std::string& shaderColour) {
  SceneObject* root = Node("ColourPicker", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kPickerWidth, kPickerHeight});
  auto* picker = root->AddComponent<ColourPicker>();

  // The square: the pure hue underneath, the generated overlay on top.
  const float top = kPickerHeight / 2.0f - 24.0f - ColourPicker::kSide / 2.0f;
  // `top` is the y of the square's centre, not of its edge: 676 / 2 - 24 - 480 / 2 = 74, which
  // leaves a 24-unit margin above the square.
  SceneObject* square = Node("SaturationValue", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, top},
                             {ColourPicker::kSide, ColourPicker::kSide});
  Image* hue = Panel(square, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 6.0f);
  SceneObject* overlay = Node("Overlay", square, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {ColourPicker::kSide, ColourPicker::kSide});
  auto* shade = overlay->AddComponent<RawImage>();
  // Generated once, on the first build, and shared by all pickers. That works because the overlay
  // does not depend on the hue, which the panel underneath supplies.
  static const std::shared_ptr<Bitmap> svBitmap = [] {
    auto b = std::make_shared<Bitmap>();
    ColourPicker::SaturationValueBitmap(*b, 128);
    return b;
  }();
  shade->texture = svBitmap;
  shade->cornerRadius = 6.0f;
  // The square itself has to receive the pointer, since UIColourPickerArea sits on it and not on
  // the overlay.
  shade->raycastTarget = false;
  auto* squareArea = square->AddComponent<UIColourPickerArea>();
  squareArea->picker = picker;
  auto* squareKeys = square->AddComponent<UIColourPickerKeys>();
  squareKeys->picker = picker;
  FocusRing(square, 6.0f);
  SceneObject* squareMarker = Marker(square, "SquareMarker", {34.0f, 34.0f});

  // The hue bar under it.
  const float barY = top - ColourPicker::kSide / 2.0f - 20.0f - kHueBarHeight / 2.0f;
  // The bar's centre is 74 - 240 - 20 - 20 = -206, a gap of 20 units below the square.
  SceneObject* bar = Node("Hue", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, barY}, {ColourPicker::kSide, kHueBarHeight});
  Panel(bar, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);  // the hit area
  SceneObject* barPicture = Node("HueGradient", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {ColourPicker::kSide, kHueBarHeight});
  auto* hueRaw = barPicture->AddComponent<RawImage>();
  static const std::shared_ptr<Bitmap> hueBitmap = [] {
    auto b = std::make_shared<Bitmap>();
    ColourPicker::HueBitmap(*b, 256, 4);
    return b;
  }();
  hueRaw->texture = hueBitmap;
  hueRaw->cornerRadius = 8.0f;
  hueRaw->raycastTarget = false;
  auto* barArea = bar->AddComponent<UIColourPickerArea>();
  barArea->picker = picker;
  // The same area and key components serve the square and the bar; hueBar tells them which of the
  // two they are on.
  barArea->hueBar = true;
  auto* barKeys = bar->AddComponent<UIColourPickerKeys>();
  barKeys->picker = picker;
  barKeys->hueBar = true;
  FocusRing(bar, 8.0f);
  SceneObject* hueMarker = Marker(bar, "HueMarker", {22.0f, kHueBarHeight + 14.0f});

  // The presets along the bottom.
  const float presetY = barY - kHueBarHeight / 2.0f - 22.0f - kPreset / 2.0f;
  // Spreads the presets so that the outer two end flush with the square: (480 - 52) / 7 is about
  // 61.1 between centres, running from x = -214 to 214, with gaps of about 9 units.
  const float step = (ColourPicker::kSide - kPreset) / static_cast<float>(kPresets.size() - 1);
  for (size_t i = 0; i < kPresets.size(); ++i) {
    const std::string name = "Preset" + std::to_string(i);
    SceneObject* b = Node(name.c_str(), root, {0.5f, 0.5f}, {0.5f, 0.5f},
                          {-ColourPicker::kSide / 2.0f + kPreset / 2.0f + step * static_cast<float>(i), presetY},
                          {kPreset, kPreset});
    Image* img = Panel(b, kPresets[i], kPreset / 2.0f);
    b->AddComponent<Button>();
    FocusRing(b, kPreset / 2.0f);
    auto* preset = b->AddComponent<UIButtonPreset>();
    preset->picker = picker;
    preset->image = img;
  }

  // The picker gets the plain hue panel, not the overlay, and the bar's transparent hit area, not
  // its picture; the markers are children of the square and the bar.
  picker->_colourGradient = hue;
  picker->_colourPickerPos = squareMarker->GetComponent<RectTransform>();
  picker->_hueGradient = bar->GetComponent<RectTransform>();
  picker->_huePickerPos = hueMarker->GetComponent<RectTransform>();
  picker->SetColourString(shaderColour);
  picker->_colour = swatch;
  return picker;
}

}  // namespace Quillon::UI
