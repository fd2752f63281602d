/*
 * Tests interface drawing at two levels. The draw list tests need no graphics output: they add
 * quads, directly or through a scene, and check how these are ordered and gathered into batches.
 * The GL tests build a small scene, step the engine so that it is drawn, and then read pixels back
 * from the device. In both, the scene is laid out one canvas unit to a pixel, so positions given
 * to elements can be used directly as pixel coordinates.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Ui.h"
#include "tests/engine/render/RenderHarness.h"

using namespace engine::ui;

namespace {

// A canvas matching the harness's back buffer, with the UI system drawing into it.
struct UiScene {
  engine::SceneObject* canvas = nullptr;
  explicit UiScene(glm::vec2 size) {
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    // With the reference equal to the back buffer's size the canvas scale is 1, which the pixel
    // positions in the tests rely on.
    canvas->AddComponent<Canvas>()->referenceResolution = size;
  }
  // pos is the panel's lower left corner measured from the canvas's lower left. The returned image
  // belongs to the scene, and callers adjust it further.
  Image* Panel(glm::vec2 pos, glm::vec2 size, glm::vec4 colour, float radius = 0.0f) {
    auto* o = engine::SceneObject::Create("panel");
    o->SetLayer(5);
    o->transform().SetParent(&canvas->transform(), false);
    o->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, pos, size);
    auto* img = o->AddComponent<Image>();
    img->colour = colour;
    img->cornerRadius = radius;
    return img;
  }
};

TEST(UiDrawList, PanelsIconsAndLabelsShareFewBatches) {
  RenderHarness h;
  h.OpenNull(640, 360);
  auto& ui = h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  UiScene scene({640, 360});
  auto icons = std::make_shared<Bitmap>();
  icons->Resize(4, 4);
  for (int i = 0; i < 12; ++i) {
    scene.Panel({10.0f + 50 * i, 10}, {40, 40}, {0.2f, 0.3f, 0.5f, 1}, 8);
    Image* icon = scene.Panel({14.0f + 50 * i, 14}, {32, 32}, {1, 1, 1, 1});
    icon->sprite.bitmap = icons;
    icon->sprite.distanceField = true;
  }
  const DrawList& list = ui.BuildDrawList();
  // Panels without a bitmap and icons that share one can go in a single batch, although they
  // alternate. The 12 panels and 12 icons make 24 quads of 6 indices, 144 in all.
  EXPECT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.indices().size(), 24u * 6u);
  // Invisible groups draw nothing.
  scene.canvas->AddComponent<CanvasGroup>()->alpha = 0.0f;
  EXPECT_TRUE(ui.BuildDrawList().indices().empty());
}

TEST(UiDrawList, ReorderingKeepsWhatCoversWhat) {
  DrawList list;
  auto a = std::make_shared<Bitmap>();
  auto b = std::make_shared<Bitmap>();
  // The tag travels in the red channel, so the order of the quads can be read back from the
  // vertices after sorting. A null bitmap makes a solid quad.
  auto quad = [&](glm::vec2 min, glm::vec2 max, const Bitmap* bm, float tag) {
    const glm::vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    list.AddQuad(c, Rect{}, glm::vec4(tag, 0, 0, 1), bm, bm ? ShapeMode::Textured : ShapeMode::Solid);
  };
  // Icon, label, icon, label... over separate spots, plus a panel over the first icon.
  quad({0, 0}, {10, 10}, a.get(), 1);
  quad({0, 12}, {10, 20}, b.get(), 2);
  quad({5, 5}, {15, 15}, nullptr, 3);  // covers icon 1
  quad({30, 0}, {40, 10}, a.get(), 4);
  quad({30, 12}, {40, 20}, b.get(), 5);
  // In the order added, the runs are 1, then 2 with 3, then 4, then 5: the solid panel needs no
  // bitmap of its own and joins the run before it.
  EXPECT_EQ(list.batches().size(), 4u);
  list.OptimiseBatches();
  std::vector<float> order;
  // Each quad has four vertices of the same colour, so every fourth one gives its tag.
  for (size_t i = 0; i < list.vertices().size(); i += 4) order.push_back(list.vertices()[i].colour.r);
  // Same-bitmap quads gather; the panel still comes after the icon it covers.
  EXPECT_EQ(order, (std::vector<float>{1, 4, 2, 5, 3}));
  // One run holds 1 and 4, the other holds 2 and 5 with the panel at its end.
  EXPECT_EQ(list.batches().size(), 2u);
}

// An idle interface populates the same list every frame: the order worked out before comes
// back for it, and any change in a quad is ordered afresh.
TEST(UiDrawList, AListAsBeforeGetsTheSameOrderAndAChangedOneIsOrderedAgain) {
  DrawList list;
  auto a = std::make_shared<Bitmap>();
  auto b = std::make_shared<Bitmap>();
  // Fills the list from empty with four quads, orders them, and returns their tags in drawing
  // order. Only panelX differs between calls: at 5 the panel overlaps quads 1 and 2, at 60 it
  // touches nothing.
  auto fill = [&](float panelX) {
    list.Clear();
    auto quad = [&](glm::vec2 min, glm::vec2 max, const Bitmap* bm, float tag) {
      const glm::vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
      list.AddQuad(c, Rect{}, glm::vec4(tag, 0, 0, 1), bm, bm ? ShapeMode::Textured : ShapeMode::Solid);
    };
    quad({0, 0}, {10, 10}, a.get(), 1);
    quad({0, 12}, {10, 20}, b.get(), 2);
    quad({panelX, 5}, {panelX + 10, 15}, nullptr, 3);
    quad({30, 0}, {40, 10}, a.get(), 4);
    list.OptimiseBatches();
    std::vector<float> order;
    for (size_t i = 0; i < list.vertices().size(); i += 4) order.push_back(list.vertices()[i].colour.r);
    return order;
  };
  const auto over = std::vector<float>{1, 4, 2, 3};   // the panel covers icon 1: after it
  const auto apart = std::vector<float>{3, 1, 4, 2};  // the panel alone: first, as the earliest
  EXPECT_EQ(fill(5), over);
  // sameAsLast speaks of the latest fill, so it is read before the next one. The first fill has
  // nothing earlier to match.
  EXPECT_FALSE(list.sameAsLast());
  EXPECT_EQ(fill(5), over);
  EXPECT_TRUE(list.sameAsLast());
  EXPECT_EQ(list.batches().size(), 2u);  // the panel draws in the label's run
  EXPECT_EQ(fill(60), apart);
  EXPECT_FALSE(list.sameAsLast());
  // Going back to the first layout must bring back its own order, not the one just worked out for
  // the panel at 60.
  EXPECT_EQ(fill(5), over);
}

// Reads one pixel of the back buffer as 0..255 RGBA.
std::array<int, 4> Pixel(RenderHarness& h, int x, int y) {
  // Rows count from the bottom of the screen, so y = 0 is the lowest one. The scene must have been
  // drawn by an engine step before this is called.
  std::array<uint8_t, 4> px{};
  h.render->device().ReadPixels({}, {x, y, 1, 1}, engine::TextureFormat::RGBA8, px.data());
  return {px[0], px[1], px[2], px[3]};
}

TEST(UiGL, RoundedPanelsAndTextReachTheScreen) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 320, 180);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  UiScene scene({320, 180});
  scene.Panel({20, 20}, {120, 80}, {1, 0, 0, 1}, 20);
  auto* labelObject = engine::SceneObject::Create("label");
  labelObject->transform().SetParent(&scene.canvas->transform(), false);
  labelObject->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {160, 20}, {150, 80});
  auto* text = labelObject->AddComponent<Text>();
  text->text = "Meteor";
  text->fontSize = 40;
  text->colour = {1, 1, 1, 1};
  h.engine->Step(0.016f);

  // The panel spans 20 to 140 across and 20 to 100 up, so its centre is (80, 60). The corner arc
  // is centred on (40, 40) with radius 20; pixel (21, 21) lies about 26 away and so falls outside
  // it.
  EXPECT_EQ(Pixel(h, 80, 60)[0], 255) << "panel centre";
  EXPECT_EQ(Pixel(h, 80, 60)[1], 0);
  // The rounded corner leaves its corner pixel empty; the straight edge next to it is filled.
  EXPECT_LT(Pixel(h, 21, 21)[0], 40) << "rounded corner";
  // Between x = 40 and x = 120 the bottom edge is straight, so a pixel one row in is fully
  // covered.
  EXPECT_EQ(Pixel(h, 80, 21)[0], 255) << "bottom edge";
  // Some of the label's pixels are lit.
  int lit = 0;
  std::vector<uint8_t> row(150 * 80 * 4);
  // Reads exactly the label's rectangle. Asking for both red and green above 200 counts the white
  // text and would leave out the red panel.
  h.render->device().ReadPixels({}, {160, 20, 150, 80}, engine::TextureFormat::RGBA8, row.data());
  for (size_t i = 0; i < row.size(); i += 4) lit += row[i] > 200 && row[i + 1] > 200;
  EXPECT_GT(lit, 200);
  EXPECT_EQ(text->missingGlyphs(), 0u);
}

TEST(UiGL, RawImageShowsARendererTextureTheRightWayUp) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 64, 64);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  UiScene scene({64, 64});
  auto tex = engine::Texture2D::Create(2, 2);
  tex->SetPixel(0, 0, {0, 0, 1, 1});  // bottom row blue
  tex->SetPixel(1, 0, {0, 0, 1, 1});
  tex->SetPixel(0, 1, {1, 0, 0, 1});  // top row red
  tex->SetPixel(1, 1, {1, 0, 0, 1});
  tex->Apply();
  auto* o = engine::SceneObject::Create("preview");
  o->transform().SetParent(&scene.canvas->transform(), false);
  o->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {64, 64});
  o->AddComponent<RawImage>()->SetTexture(tex);
  h.engine->Step(0.016f);
  // Stretched to 64 pixels, the two rows have their centres at y = 16 and y = 48. Sampling at 56
  // and 8 stays beyond them, away from any blend in the middle.
  EXPECT_GT(Pixel(h, 32, 56)[0], 200) << "top is red";
  EXPECT_GT(Pixel(h, 32, 8)[2], 200) << "bottom is blue";
}

TEST(UiGL, RotatedShapesKeepTheirWholeArea) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 200, 100);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  UiScene scene({200, 100});
  Image* solid = scene.Panel({30, 30}, {40, 40}, {1, 1, 1, 1});
  // The pivot moves to the middle so that the square turns about its own centre, and the position
  // is then set again because it now places that centre.
  solid->rectTransform()->pivot = {0.5f, 0.5f};
  solid->rectTransform()->anchoredPosition = {50, 50};
  solid->transform().SetLocalEulerAngles({0, 0, -18});
  // A distance-field square filling its cell, turned the same way.
  auto field = std::make_shared<Bitmap>();
  field->Resize(32, 32);
  // With every texel at full value the whole cell counts as inside the shape, so its outline is
  // the edge of the quad itself.
  for (size_t i = 0; i < field->rgba.size(); i += 4) field->rgba[i] = field->rgba[i + 1] = field->rgba[i + 2] = field->rgba[i + 3] = 255;
  Image* icon = scene.Panel({0, 0}, {40, 40}, {1, 1, 1, 1});
  icon->rectTransform()->pivot = {0.5f, 0.5f};
  icon->rectTransform()->anchoredPosition = {150, 50};
  icon->transform().SetLocalEulerAngles({0, 0, -18});
  icon->sprite.bitmap = field;
  icon->sprite.distanceField = true;
  h.engine->Step(0.016f);
  std::vector<uint8_t> px(200 * 100 * 4);
  h.render->device().ReadPixels({}, {0, 0, 200, 100}, engine::TextureFormat::RGBA8, px.data());
  int left = 0, right = 0;
  // Counts lit pixels in each half. Turned about (50, 50) and (150, 50), the squares reach at most
  // 28.3 from their centres, so neither crosses x = 100.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (px[(static_cast<size_t>(y) * 200 + x) * 4] > 127) (x < 100 ? left : right)++;
  // Turning keeps the area at 40 x 40 = 1600 pixels. The margin of 80, or 5 percent, allows for
  // partly covered edge pixels but not for corners being cut off.
  EXPECT_NEAR(left, 1600, 80);
  EXPECT_NEAR(right, 1600, 80);
}

}  // namespace
