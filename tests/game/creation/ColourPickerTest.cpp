// The colour picker as built for the creator: where presses in the square and on the hue bar
// land, presets, the markers, the swatch and the shader colour it drives.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIIntensitySlider.h"
#include "game/ui/UIMenuItem.h"
#include "game/ui/UIMobileSetColour.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/flow/ColourPickerUI.h"
#include "game/flow/UiBuild.h"
#include "game/ui/ColourPicker.h"

using engine::SceneObject;
using Quillon::UI::ColourPicker;

namespace {

// Builds the picker under a canvas in an engine made anew for each test, then steps one frame
// before the test presses anything. The engine comes first because the scene objects are created
// while it exists. The picker and swatch pointers are borrowed from the scene, and the fixture
// does not delete them.
struct Picker : ::testing::Test {
  std::unique_ptr<engine::Engine> engine;
  ColourPicker* picker = nullptr;
  engine::ui::Image* swatch = nullptr;

  void SetUp() override {
    engine = std::make_unique<engine::Engine>();
    SceneObject* canvas = Quillon::UI::MakeCanvas("UI", 0);
    // A fixed screen size keeps the screen points the same whatever window or display the tests
    // run with.
    canvas->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1280.0f, 720.0f};
    // Shown smaller than laid out, as in the creator: the picker works in its own 480 units.
    SceneObject* holder = Quillon::UI::Node("Holder", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.0f, 0.0f}, {528.0f, 676.0f});
    holder->transform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
    swatch = Quillon::UI::Node("Swatch", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50})->AddComponent<engine::ui::Image>();
    swatch->colour = {0.5f, 0.5f, 0.5f, 1.0f};
    picker = Quillon::UI::BuildColourPicker(holder, swatch, "_Test_Colour");
    engine->Step(1.0f / 60.0f);
  }
  // Turns a point in the square's own units, with 0 at the centre, into the screen point that
  // ColourSelect takes. Going through the transform accounts for the holder's half scale, so the
  // tests can use laid out units.
  glm::vec2 OnSquare(glm::vec2 local) const { return picker->_colourGradient->rectTransform()->LocalToScreenPoint(local); }
  glm::vec2 OnBar(float x) const { return picker->_hueGradient->LocalToScreenPoint({x, 0.0f}); }
};

TEST_F(Picker, TheSquarePicksSaturationAcrossAndValueUp) {
  // The square runs from -240 to 240 on both axes, so its centre gives 0 / 480 + 0.5 = 0.5 for
  // saturation and value alike.
  picker->ColourSelect(OnSquare({0.0f, 0.0f}));
  EXPECT_NEAR(picker->HSV.y, 0.5f, 1e-4f);
  EXPECT_NEAR(picker->HSV.z, 0.5f, 1e-4f);
  // 900 is held to the edge at 240 and gives 1, while 120 lies inside and gives 120 / 480 + 0.5 =
  // 0.75.
  picker->ColourSelect(OnSquare({900.0f, 120.0f}));
  EXPECT_EQ(picker->HSV.y, 1.0f) << "beyond the right edge";
  EXPECT_NEAR(picker->HSV.z, 0.75f, 1e-4f);
  // -700 is held to -240, so the marker stays in the corner. At value 0 the colour is black
  // whatever the hue.
  picker->ColourSelect(OnSquare({-240.0f, -700.0f}));
  EXPECT_NEAR(picker->HSV.y, 0.0f, 1e-4f);
  EXPECT_EQ(picker->HSV.z, 0.0f);
  EXPECT_EQ(picker->_colourPickerPos->anchoredPosition, glm::vec2(-240.0f, -240.0f));
  EXPECT_EQ(swatch->colour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(engine::Shader::GetGlobalColour("_Test_Colour"), swatch->colour);
}

TEST_F(Picker, TheBarPicksHueFromLeftToRight) {
  // The bar also spans 480 units, and a press beyond an end counts as that end: hue 0 on the left
  // and 1 on the right.
  picker->SetHue(OnBar(-400.0f));
  EXPECT_EQ(picker->HSV.x, 0.0f);
  picker->SetHue(OnBar(400.0f));
  EXPECT_EQ(picker->HSV.x, 1.0f);
  EXPECT_EQ(picker->_huePickerPos->anchoredPosition.x, 240.0f);
  picker->SetHue(OnBar(80.0f));
  // 80 / 480 + 0.5 is about 0.667, which is blue.
  EXPECT_NEAR(picker->HSV.x, 80.0f / 480.0f + 0.5f, 1e-4f);
  // The square shows the pure hue.
  EXPECT_EQ(picker->_colourGradient->colour, ColourPicker::HSVToRGB({picker->HSV.x, 1.0f, 1.0f}));
}

TEST_F(Picker, APureRedPresetPutsTheMarkersInTheirCorners) {
  engine::ui::Image red;
  red.colour = {1.0f, 0.0f, 0.0f, 1.0f};
  picker->ColourSelectButton(&red);
  // Red has hue 0 with full saturation and value, so the square's marker goes to the top right and
  // the bar's marker to the left end.
  EXPECT_EQ(picker->HSV, glm::vec3(0.0f, 1.0f, 1.0f));
  EXPECT_EQ(picker->_colourPickerPos->anchoredPosition, glm::vec2(240.0f, 240.0f));
  EXPECT_EQ(picker->_huePickerPos->anchoredPosition.x, -240.0f);
  EXPECT_EQ(swatch->colour, red.colour);
  EXPECT_EQ(engine::Shader::GetGlobalColour("_Test_Colour"), red.colour);
}

TEST(PickerColour, ConversionsRoundTripAndTheOverlayShowsTheColour) {
  for (glm::vec3 hsv : {glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.3f, 0.5f, 0.7f), glm::vec3(0.9f, 1.0f, 1.0f),
                        glm::vec3(0.5f, 0.25f, 0.1f)}) {
    const glm::vec3 back = ColourPicker::RGBToHSV(ColourPicker::HSVToRGB(hsv));
    // Greys and black have no hue to recover, so it is compared only when saturation and value are
    // both above 0.
    if (hsv.y > 0.0f && hsv.z > 0.0f) {
      EXPECT_NEAR(back.x, hsv.x, 1e-5f);
    }
    // Black loses its saturation as well, so 0 is expected back at value 0.
    EXPECT_NEAR(back.y, hsv.z > 0.0f ? hsv.y : 0.0f, 1e-5f);
    EXPECT_NEAR(back.z, hsv.z, 1e-5f);
  }
  // Drawn over the pure hue, each overlay pixel shows the colour of its saturation and value.
  engine::ui::Bitmap b;
  ColourPicker::SaturationValueBitmap(b, 32);
  const glm::vec4 hue = ColourPicker::HSVToRGB({0.6f, 1.0f, 1.0f});
  for (int row : {0, 7, 31})
    for (int col : {0, 13, 31}) {
      // Pixels are four bytes each, row by row, and row 0 is the top, where value is highest.
      const uint8_t* p = &b.rgba[(static_cast<size_t>(row) * 32 + col) * 4];
      // The overlay is grey, so one channel gives its brightness, and alpha tells how much of the
      // hue it covers.
      const float a = p[3] / 255.0f, g = p[0] / 255.0f;
      // Colours are taken at pixel centres: column 13 has saturation 13.5 / 32, about 0.42.
      const glm::vec4 want = ColourPicker::HSVToRGB({0.6f, (col + 0.5f) / 32.0f, 1.0f - (row + 0.5f) / 32.0f});
      // This is ordinary alpha blending. The margin of 2.5 steps out of 255 leaves room for
      // rounding in both the grey and the alpha byte.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(g * a + hue[k] * (1.0f - a), want[k], 2.5f / 255.0f) << row << "," << col;
    }
}

}  // namespace

namespace {

// Input state is global, so it is reset before and after each test; a key or touch left set would
// reach the next one.
struct CreationToolsUi : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  void SetUp() override { engine::Input::Reset(); }
  void TearDown() override { engine::Input::Reset(); }
};

TEST_F(CreationToolsUi, AnIntensitySliderStartsAtItsValueAndWritesChangesAtOnce) {
  // The global is set before the first step, because the slider takes its starting value from it.
  engine::Shader::SetGlobalFloat("_Test_Intensity", 0.3f);
  SceneObject* canvas = Quillon::UI::MakeCanvas("UI", 0);
  SceneObject* o = Quillon::UI::Node("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
  auto* slider = o->AddComponent<engine::ui::Slider>();
  auto* bound = o->AddComponent<UIIntensitySlider>();
  bound->shaderValue = "_Test_Intensity";
  engine->Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  // There is no step between this call and the check, so the shader value has to be written within
  // SetValue itself.
  slider->SetValue(0.8f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Test_Intensity"), 0.8f);
}

// Keys or touch is told by the platform and by the last device used, never by the processor.
TEST_F(CreationToolsUi, TheRestingHighlightLastsUntilAKeyOrATouch) {
  if (UIMobileSetColour::kTouchPlatform) GTEST_SKIP() << "phones keep the authored colours";
  for (bool touch : {false, true}) {
    SceneObject* o = SceneObject::Create("Entry");
    auto* item = o->AddComponent<UIMenuItem>();
    item->_iconBackground = o->AddComponent<engine::ui::Image>();
    // The authored colour, which the highlight replaces for a while and has to give back.
    item->originalIconColour = {0.1f, 0.2f, 0.3f, 1.0f};
    auto* m = o->AddComponent<UIMobileSetColour>();
    engine->Step(1.0f / 60.0f);
    ASSERT_TRUE(m->highlighted());
    EXPECT_EQ(item->originalIconColour, Quillon::Core::ColourController::SelectedColour());
    engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(m->highlighted()) << "no input yet";
    if (touch) {
      engine::Input::state().touchCount = 1;
    } else {
      engine::Input::state().keyDown.set(static_cast<size_t>(engine::KeyCode::Space));
    }
    engine->Step(1.0f / 60.0f);
    EXPECT_FALSE(m->highlighted()) << (touch ? "touch" : "key");
    // Both the stored colour and the one shown on the icon must return to the authored one.
    EXPECT_EQ(item->originalIconColour, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(item->_iconBackground->colour, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // Clears the key or touch before the next pass, whose new entry must stay highlighted while
    // there is no input.
    engine::Input::Reset();
    engine::DestroyImmediate(o);
  }
}

}  // namespace
