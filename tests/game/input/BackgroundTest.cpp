// The space background on the real GL path (desktop GL and GLES): it compiles, shows stars on
// dark space, and its layers move with the camera's position and size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderHarness.h"

namespace {

// One image read back from the target, with two figures summed up from it.
struct Frame {
  std::vector<engine::Colour> pixels;
  float bright = 0.0f;  // share of pixels brighter than half
  float mean = 0.0f;
};

// The globals are set before the step because the image is drawn during it; setting them later
// would affect only the next frame.
Frame Render(engine::Camera& cam, engine::Engine& e, const std::shared_ptr<engine::RenderTexture>& target,
             glm::vec4 move, float zoom) {
  engine::Shader::SetGlobalVector("_MoveAmount", move);
  engine::Shader::SetGlobalFloat("_ZoomScale", zoom);
  e.Step(0.02f);
  engine::Texture2D readback(target->width(), target->height(), target->format());
  // ReadPixels reads from the active target, so ours is made active for the copy and released
  // straight after.
  engine::RenderTexture::SetActive(target);
  readback.ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
  engine::RenderTexture::SetActive(nullptr);
  Frame f;
  readback.GetPixels(f.pixels);
  for (const engine::Colour& c : f.pixels) {
    // A plain average of the channels: pure green gives 0.33 and does not count as bright, while
    // white gives 1 and does.
    const float l = (c.r + c.g + c.b) / 3.0f;
    f.mean += l;
    f.bright += l > 0.5f ? 1.0f : 0.0f;
  }
  f.mean /= static_cast<float>(f.pixels.size());
  f.bright /= static_cast<float>(f.pixels.size());
  return f;
}

// Adds up the three channel differences and averages them per pixel, so black against white gives
// 3, not 1. Both frames must be the same size, since a's length drives the loop.
float Difference(const Frame& a, const Frame& b) {
  float d = 0.0f;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    d += std::fabs(a.pixels[i].r - b.pixels[i].r) + std::fabs(a.pixels[i].g - b.pixels[i].g) +
         std::fabs(a.pixels[i].b - b.pixels[i].b);
  return d / static_cast<float>(a.pixels.size());
}

// The parameter picks the GL flavour: true for GLES, false for desktop GL.
class Background : public ::testing::TestWithParam<bool> {};

TEST_P(Background, StarsOnDarkSpaceThatMoveWithTheCamera) {
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, 128, 128, GetParam());
  // Emptied first, so an "error" found after the first render belongs to this test.
  engine::Log::ClearRecent();
  auto target = engine::RenderTexture::Create(128, 128);
  auto* camObject = engine::SceneObject::Create("camera");
  camObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->orthographicSize = 100.0f;
  cam->targetTexture = target;

  auto* quad = engine::SceneObject::Create("background");
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices({{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  quad->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("background"));

  // The quad fills the view of a camera of size 100, a middling zoom of the game.
  const Frame home = Render(*cam, *h.engine, target, glm::vec4(0.0f), 100.0f);
  EXPECT_EQ(engine::Log::RecentText().find("error"), std::string::npos) << engine::Log::RecentText();
  EXPECT_LT(home.mean, 0.35f) << "space is dark";
  // The share times the pixel count gives back the number of bright pixels: more than 5 out of 128
  // × 128 = 16384.
  EXPECT_GT(home.bright * home.pixels.size(), 5.0f) << "with stars in it";

  const Frame again = Render(*cam, *h.engine, target, glm::vec4(0.0f), 100.0f);
  EXPECT_LT(Difference(home, again), 0.02f) << "a still camera gives a steady sky (only a slow twinkle)";
  const Frame moved = Render(*cam, *h.engine, target, glm::vec4(40.0f, 25.0f, -10.0f, 0.0f), 100.0f);
  EXPECT_GT(Difference(home, moved), 0.02f) << "the layers scroll with the camera";
  // Only the shader values differ between these renders. The camera keeps its place and its size
  // of 100, so any change in the picture comes from the background's own layers and not from a
  // different view of the quad.
  const Frame zoomed = Render(*cam, *h.engine, target, glm::vec4(0.0f), 50.0f);
  EXPECT_GT(Difference(home, zoomed), 0.02f) << "and scale with its size";
}

INSTANTIATE_TEST_SUITE_P(DesktopAndEs, Background, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
