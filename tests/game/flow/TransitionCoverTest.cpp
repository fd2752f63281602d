// The scene-change cover drawn by the transition shader: open at 0 and 2, closed at 1, and in
// between a circle of the scene in the middle of a dark screen.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/SceneController.h"
#include "tests/engine/render/RenderHarness.h"

namespace {

using Quillon::SceneManagement::SceneController;
using Quillon::SceneManagement::SceneName;

// The bool goes to VC_OPEN_GL_OR_SKIP as the kind of context to open; true is reported as GLES and
// false as DesktopGL.
class TransitionCover : public ::testing::TestWithParam<bool> {};

TEST_P(TransitionCover, ClosesAndOpensFromTheMiddle) {
  constexpr int kSize = 96;
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, kSize, kSize, GetParam());
  h.engine->scenes().RegisterScene("Menu", [](engine::Scene&) {});
  h.engine->scenes().RegisterScene("Game", [](engine::Scene&) {});
  // The screen gets the same 96 by 96 size as the render target, so the canvas layout and the
  // pixel coordinates read back below describe the same area.
  engine::ui::Screen::Set({static_cast<float>(kSize), static_cast<float>(kSize)});
  // The scene behind: plain white, so every covered pixel shows.
  // Everything here outlives the change of scene, as the game's cover does.
  engine::SceneObject* camObject = engine::SceneObject::Create("Main Camera");
  camObject->DontDestroyOnLoad();
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->backgroundColour = {1.0f, 1.0f, 1.0f, 1.0f};
  auto* canvas = engine::SceneObject::Create("Canvas");
  canvas->DontDestroyOnLoad();
  canvas->AddComponent<engine::ui::RectTransform>();
  canvas->AddComponent<engine::ui::Canvas>();
  auto* coverObject = engine::SceneObject::Create("Cover");
  coverObject->transform().SetParent(&canvas->transform(), false);
  coverObject->AddComponent<engine::ui::RectTransform>();
  auto* image = coverObject->AddComponent<engine::ui::Image>();
  // The cover starts with its image disabled and its object inactive, and the test never turns
  // either on. Any darkness measured later therefore comes from the controller working through
  // transitionImage.
  image->SetEnabled(false);
  coverObject->SetActive(false);
  engine::SceneObject* scenes = engine::SceneObject::Create("Scenes");
  scenes->DontDestroyOnLoad();
  auto* controller = scenes->AddComponent<SceneController>();
  controller->transitionImage = image;
  h.engine->Step(0.001f);
  controller->LoadScene(SceneName::Game);

  // Sets the transition to a chosen point, runs one frame and returns the mean of red, green and
  // blue at a pixel, from 0 to 1: white gives 765 / 765 = 1. The step is tiny so that the
  // controller's own progress hardly moves the value just set. The calls share one running
  // transition, so their order matters.
  auto brightness = [&](float amount, int x, int y) {
    controller->transitionValue = amount;
    h.engine->Step(0.0001f);
    uint8_t px[4] = {};
    h.render->device().ReadPixels({}, {x, y, 1, 1}, engine::TextureFormat::RGBA8, px);
    return (px[0] + px[1] + px[2]) / (3.0f * 255.0f);
  };
  // The corner sample lies about 65 pixels from the centre at 48, 48, so a circle can leave it
  // dark while the middle still shows.
  const int mid = kSize / 2, corner = 2;
  EXPECT_GT(brightness(0.0f, mid, mid), 0.95f);
  EXPECT_GT(brightness(0.0f, corner, corner), 0.95f) << "nothing covered at the start";
  EXPECT_GT(brightness(0.6f, mid, mid), 0.95f) << "the scene still shows in the middle";
  EXPECT_LT(brightness(0.6f, corner, corner), 0.1f) << "the corners are already covered";
  EXPECT_LT(brightness(0.999f, mid, mid), 0.1f);
  EXPECT_LT(brightness(0.999f, corner, corner), 0.1f) << "all covered when the scene changes";
  // Set while the cover is still closing, 1.2 would already be partly open if it were drawn as
  // given. A dark middle shows that this frame was held at the closed point.
  EXPECT_LT(brightness(1.2f, mid, mid), 0.1f) << "the frame past 1 stops at 1 and changes the scene";
  // On the way out 1.4 mirrors 0.6 on the way in, since both are 0.6 from an open end: the middle
  // is clear and the corner dark.
  EXPECT_GT(brightness(1.4f, mid, mid), 0.95f) << "and it opens from the middle again";
  EXPECT_LT(brightness(1.4f, corner, corner), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TransitionCover, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "DesktopGL"; });

}  // namespace
