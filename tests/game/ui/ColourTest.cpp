/*
 * Exercises ColourController's static calls: moving one highlight between images, showing and
 * hiding a canvas group, and reading a colour with no controller present. The highlighted image is
 * shared static state, so selecting a new one also has to restore the one before it.
 */
#include "GameUiFixture.h"

using engine::ui::Image;

namespace {

TEST_F(GameUiFixture, SelectImageMovesAndClearsTheHighlight) {
  auto make = [&](const char* name) {
    auto* o = Element(name, {0, 0});
    auto* bg = o->AddComponent<Image>();
    // The icon must be the first child, because the lookup below reads child 0.
    Element("icon", {0, 0}, {10, 10}, o)->AddComponent<Image>();
    return bg;
  };
  Image* a = make("a");
  Image* b = make("b");
  auto icon = [](Image* i) { return i->transform().GetChild(0)->sceneObject().GetComponent<Image>(); };
  ColourController::UISelectImage(a);
  ExpectColour(a->colour, colours->selectedColour);
  ExpectColour(icon(a)->colour, colours->selectedIconColour);
  ColourController::UISelectImage(b);
  ExpectColour(a->colour, colours->defaultColour);
  ExpectColour(icon(a)->colour, colours->defaultIconColour);
  EXPECT_EQ(ColourController::SelectedImage.get(), b);
  // Selecting the highlighted image a second time switches it off and leaves nothing selected.
  ColourController::UISelectImage(b);
  EXPECT_FALSE(ColourController::SelectedImage);
  ExpectColour(b->colour, colours->defaultColour);
  ColourController::ClearSelectedImage();  // nothing highlighted: stays empty
  EXPECT_FALSE(ColourController::SelectedImage);
}

TEST_F(GameUiFixture, SetCanvasHidesAndMakesClickThrough) {
  auto* o = Element("panel", {0, 0});
  o->AddComponent<Image>();
  auto* group = o->AddComponent<engine::ui::CanvasGroup>();
  ColourController::SetCanvas(group, false);
  MouseTo({50, 50});
  EXPECT_FALSE(events->IsPointerOverGameObject());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->interactable);
  ColourController::SetCanvas(group, true);
  MouseTo({51, 50});
  EXPECT_TRUE(events->IsPointerOverGameObject());
  EXPECT_TRUE(group->interactable);
  // Setting the alpha alone fades the group but leaves it catching the pointer, unlike hiding it.
  ColourController::SetCanvasAlpha(group, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_TRUE(group->blocksRaycasts);
}

TEST(ColourControllerFallback, PaletteWithoutAController) {
  // Only an engine exists here, so the colour has to come from the built-in palette.
  engine::Engine e;
  const glm::vec4 c = ColourController::SelectedColour();
  EXPECT_EQ(c, Quillon::Core::Palette::selected);
}

}  // namespace
