#include <gtest/gtest.h>

#include "UiFixture.h"

using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

namespace {

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(r.min.x, min.x, 1e-2f);
  EXPECT_NEAR(r.min.y, min.y, 1e-2f);
  EXPECT_NEAR(r.max.x, max.x, 1e-2f);
  EXPECT_NEAR(r.max.y, max.y, 1e-2f);
}

struct ScreenCase {
  glm::vec2 screen;
  float expectedScale;  // canvas units to pixels, shrink-to-fit a 1280x720 layout
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.screen.x << "x" << c.screen.y << " at scale " << c.expectedScale;
}

class LayoutAcrossScreens : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutAcrossScreens, AnchorsAndPivotsPlaceElements) {
  const ScreenCase c = GetParam();
  engine::ui::Screen::Set(c.screen);
  const float s = c.expectedScale;
  const float W = c.screen.x, H = c.screen.y;
  ASSERT_NEAR(canvas->scaleFactor(), s, 1e-5f);

  // Top-right corner, pivot on its own top-right corner, 20 units in from both edges.
  auto* corner = Element("corner", nullptr, {}, {})->GetComponent<RectTransform>();
  corner->Place({1, 1}, {1, 1}, {-20, -20}, {200, 100});
  // Stretched over the canvas with a thicker top margin.
  auto* band = Element("band", nullptr, {}, {})->GetComponent<RectTransform>();
  band->Stretch({10, 10}, {10, 50});
  // Centred square.
  auto* centre = Element("centre", nullptr, {}, {})->GetComponent<RectTransform>();
  centre->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  // Child anchored to the right half of the corner panel, pivot at its left middle.
  auto* half = Element("half", &corner->sceneObject(), {}, {})->GetComponent<RectTransform>();
  half->anchorMin = {0.5f, 0.0f};
  half->anchorMax = {1.0f, 1.0f};
  half->pivot = {0.0f, 0.5f};
  half->sizeDelta = {-10.0f, -20.0f};
  half->anchoredPosition = {5.0f, 0.0f};

  ExpectRect(corner->screenRect(), {W - 220 * s, H - 120 * s}, {W - 20 * s, H - 20 * s}, "corner");
  ExpectRect(band->screenRect(), {10 * s, 10 * s}, {W - 10 * s, H - 50 * s}, "band");
  ExpectRect(centre->screenRect(), {W / 2 - 50 * s, H / 2 - 50 * s}, {W / 2 + 50 * s, H / 2 + 50 * s}, "centre");
  // Right half of 200x100 is 100x100; minus 10x20 gives 90x80, left edge 5 units past the middle.
  ExpectRect(half->screenRect(), {W - 120 * s + 5 * s, H - 110 * s}, {W - 120 * s + 95 * s, H - 30 * s}, "half");
  EXPECT_NEAR(half->size().x, 90.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutAcrossScreens,
                         ::testing::Values(ScreenCase{{1280, 720}, 1.0f}, ScreenCase{{1920, 1080}, 1.5f},
                                           ScreenCase{{2560, 1600}, 2.0f}, ScreenCase{{1080, 2340}, 0.84375f},
                                           ScreenCase{{720, 1280}, 0.5625f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                           return std::to_string(static_cast<int>(i.param.screen.x)) + "x" +
                                  std::to_string(static_cast<int>(i.param.screen.y));
                         });

TEST(CanvasScale, ModesForAPortraitPhone) {
  const glm::vec2 phone{1080, 2340}, ref{1280, 720};
  using M = Canvas::ScaleMode;
  EXPECT_NEAR(Canvas::ScaleFor(M::MatchWidthOrHeight, phone, ref, 0.0f, 1, 1), 0.84375f, 1e-5f);
  EXPECT_NEAR(Canvas::ScaleFor(M::MatchWidthOrHeight, phone, ref, 1.0f, 1, 1), 3.25f, 1e-5f);
  EXPECT_NEAR(Canvas::ScaleFor(M::MatchWidthOrHeight, phone, ref, 0.5f, 1, 1), std::sqrt(0.84375f * 3.25f), 1e-4f);
  EXPECT_NEAR(Canvas::ScaleFor(M::Shrink, phone, ref, 0.5f, 1, 1), 0.84375f, 1e-5f);
  // Turning the reference for an upright phone keeps the interface as large as sideways.
  engine::Engine e;
  auto* o = engine::SceneObject::Create("c");
  o->AddComponent<RectTransform>();
  auto* canvas = o->AddComponent<Canvas>();
  canvas->screenSizeOverride = phone;
  canvas->swapReferenceInPortrait = true;
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
  EXPECT_NEAR(canvas->canvasSize().x, 720.0f, 1e-3f);
  canvas->screenSizeOverride = {2340, 1080};
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
  // Constant pixel size follows the display density, so a high-DPI laptop draws it twice as large.
  EXPECT_NEAR(Canvas::ScaleFor(M::ConstantPixelSize, {2880, 1800}, ref, 0.5f, 2.0f, 1.0f), 2.0f, 1e-6f);
}

TEST_F(UiFixture, RotationAndScaleFromTheTransform) {
  auto* arrow = Element("arrow", nullptr, {}, {})->GetComponent<RectTransform>();
  arrow->Place({0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 10});
  arrow->transform().SetLocalEulerAngles({0, 0, 90});
  arrow->transform().SetLocalScale({2, 2, 1});
  // The local +x tip (20, 0) turns to +y and doubles.
  const glm::vec2 tip = arrow->LocalToScreenPoint({20, 0});
  EXPECT_NEAR(tip.x, 100.0f, 1e-3f);
  EXPECT_NEAR(tip.y, 140.0f, 1e-3f);
  EXPECT_TRUE(arrow->ContainsScreenPoint({100, 135}));
  EXPECT_FALSE(arrow->ContainsScreenPoint({135, 100}));

  arrow->SetScreenPosition({640, 360});
  const glm::vec2 c = arrow->LocalToScreenPoint({0, 0});
  EXPECT_NEAR(c.x, 640.0f, 1e-3f);
  EXPECT_NEAR(c.y, 360.0f, 1e-3f);
}

// A layout pass works each element out once; the next pass must see what changed between.
TEST_F(UiFixture, ALayoutPassGivesTheAnswersOfNoPassAndForgetsThemAfter) {
  auto* panel = Element("panel", nullptr, {100, 50}, {200, 100});
  auto* row = Element("row", panel, {10, 10}, {0, 20});
  auto* rowRect = row->GetComponent<RectTransform>();
  rowRect->SetAnchors({0, 0}, {1, 0});  // as wide as the panel
  auto* dot = Element("dot", row, {5, 5}, {4, 4})->GetComponent<RectTransform>();
  const glm::vec2 before = dot->LocalToScreenPoint({0, 0});
  const glm::vec2 width = rowRect->size();
  {
    const RectTransform::LayoutPass pass;
    EXPECT_EQ(dot->LocalToScreenPoint({0, 0}), before);
    EXPECT_EQ(rowRect->size(), width);
    EXPECT_EQ(dot->LocalToScreenPoint({0, 0}), before);
  }
  auto* panelRect = panel->GetComponent<RectTransform>();
  panelRect->anchoredPosition += glm::vec2(30, 0);
  panelRect->sizeDelta.x += 50;
  {
    const RectTransform::LayoutPass pass;
    EXPECT_EQ(rowRect->size().x, width.x + 50);
    const glm::vec2 moved = dot->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(moved.x - before.x, 30.0f * panelRect->screenScale(), 1e-3f);
  }
}

}  // namespace
