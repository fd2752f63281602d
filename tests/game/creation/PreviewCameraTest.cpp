// The saved planets' previews on the real GL path (Mesa): the preview camera draws the painted
// planet into its one target at the preview size, the slot keeps that picture, and both slot
// menus show it; a camera set up at another size is refused and the drawing's colours stand in.
#include <gtest/gtest.h>

#include "engine/codec/Png.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/creation/CreationContent.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/creation/ScreenshotCamera.h"
#include "game/flow/CreationPanel.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Layers.h"
#include "game/settings/SaveGame.h"
#include "game/weapons/WeaponController.h"
#include "tests/engine/render/RenderHarness.h"

namespace {

constexpr float kPreviewDt = 1.0f / 60.0f;
const glm::vec4 kPreviewGreen{0.1f, 0.8f, 0.2f, 1.0f};

struct PreviewPixel {
  std::uint8_t r, g, b, a;
};
PreviewPixel PixelAt(const engine::codec::Image& image, int x, int yFromTop) {
  const std::uint8_t* p = &image.rgba[(static_cast<size_t>(yFromTop) * image.width + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Also inactive objects: the menus stay closed.
engine::SceneObject* FindClosed(engine::Engine& engine, const std::string& name) {
  std::vector<engine::SceneObject*> all;
  engine.GetAllObjects(all);
  for (engine::SceneObject* o : all)
    if (o->name() == name) return o;
  return nullptr;
}

struct PreviewCamera : ::testing::Test {
  RenderHarness h;
  CreationController* creator = nullptr;
  engine::ui::Image* swatch = nullptr;

  // A solid disc painted green in the middle of the map.
  void Open() {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
    engine::Log::ClearRecent();
    swatch = engine::SceneObject::Create("Swatch")->AddComponent<engine::ui::Image>();
    creator = engine::SceneObject::Create("CreationController")->AddComponent<CreationController>();
    creator->customPlanet = &Creation::PaintPlanetTemplate();
    creator->spawner = &Creation::CustomPlanetSpawnerTemplate();
    creator->_paintTextureColour = swatch;
    h.engine->Step(kPreviewDt);
    creator->SpawnNewCustomPlanet(engine::SceneObject::Create("PaintPlanet"));
    CreationController::range = 40.0f;
    creator->AddPaintVoxel();
    for (int i = 0; i < 3; ++i) Stroke();
    creator->AddPaintVoxelTextureColour();
    swatch->colour = kPreviewGreen;
    for (int i = 0; i < 60; ++i) Stroke();
  }
  void Stroke() {
    CreationController::PaintCustomPlanet({0.0f, 0.0f});
    h.engine->Step(kPreviewDt);
  }
  void TearDown() override {
    Quillon::Weapons::WeaponController::SelectWeapon(nullptr);
    CreationController::range = 10.0f;
  }
  static engine::codec::Image StoredPreview(int slot) {
    engine::codec::Bytes png;
    EXPECT_TRUE(SaveGame::LoadCustomPlayerScreenShot(slot, png)) << "slot " << slot;
    auto image = engine::codec::PngDecode(engine::codec::ByteSpan(png.data(), png.size()), {256, 256, 256 * 256});
    EXPECT_TRUE(image.IsOk());
    return image ? image.Value() : engine::codec::Image{};
  }
};

TEST_F(PreviewCamera, ShowsThePlanetsColoursFromOneTargetOnBothMenus) {
  VC_OPEN_GL_OR_SKIP(h, 320, 240);
  Open();
  ScreenshotCamera* shots = ScreenshotCamera::Create(Layers::Mask(Layers::Voxel));
  ASSERT_NE(shots, nullptr);
  ASSERT_TRUE(creator->SaveCustomPlanet(1).IsOk());

  // The stored preview is the camera's picture, at its target's size.
  const engine::codec::Image stored = StoredPreview(1);
  EXPECT_EQ(static_cast<int>(stored.width), shots->width());
  EXPECT_EQ(static_cast<int>(stored.height), shots->height());
  EXPECT_EQ(shots->width(), ScreenshotCamera::kPreviewSize);
  ASSERT_TRUE(shots->_imageOverview);
  EXPECT_EQ(shots->_imageOverview->width(), shots->width());
  EXPECT_EQ(shots->_imageOverview->format(), engine::TextureFormat::RGBA8);
  const engine::codec::Bytes cpu = CreationController::PreviewPng(CreationController::currentCustomPlanet->canvas);
  engine::codec::Bytes png;
  ASSERT_TRUE(SaveGame::LoadCustomPlayerScreenShot(1, png));
  EXPECT_NE(png, cpu) << "drawn by the camera, not on the CPU";

  // The painted disc is green and lit in the middle; beyond the planet nothing is drawn.
  const PreviewPixel centre = PixelAt(stored, 64, 64);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.g, 90);
  EXPECT_GT(centre.g, centre.r * 2);
  EXPECT_GT(centre.g, centre.b * 2);
  const PreviewPixel corner = PixelAt(stored, 3, 3);
  EXPECT_EQ(corner.a, 0) << "no space behind the planet";
  // The frame round the paint area and the interface are on other layers.
  EXPECT_EQ(PixelAt(stored, 1, 64).a, 0);

  // Later previews draw into the same target and texture.
  const auto firstTexture = shots->_imageOverview;
  ASSERT_TRUE(creator->SaveCustomPlanet(2).IsOk());
  EXPECT_EQ(shots->targetsMade(), 1);
  EXPECT_EQ(shots->_imageOverview, firstTexture);

  // The slot menus: slot 1 on both menus' second entries, slot 0 still empty.
  engine::SceneObject* canvas = Quillon::UI::MakeCanvas("CreationUI", 10);
  BuildCreationPanel(canvas);
  for (const char* name : {"SaveSlot1", "LoadSlot1"}) {
    engine::SceneObject* button = FindClosed(*h.engine, name);
    ASSERT_NE(button, nullptr) << name;
    auto* raw = button->GetComponentInChildren<engine::ui::RawImage>(true);
    ASSERT_NE(raw, nullptr) << name;
    ASSERT_TRUE(raw->texture) << name << " shows no preview";
    EXPECT_EQ(raw->texture->width, ScreenshotCamera::kPreviewSize) << name;
    const std::uint8_t* p = &raw->texture->rgba[(64u * static_cast<size_t>(raw->texture->width) + 64u) * 4];
    EXPECT_EQ(p[1], centre.g) << name;
    EXPECT_EQ(p[3], 255) << name;
  }
  auto* empty = FindClosed(*h.engine, "SaveSlot0")->GetComponentInChildren<engine::ui::RawImage>(true);
  EXPECT_FALSE(empty->texture);
  EXPECT_EQ(empty->colour.a, 0.0f);
  // The empty-slot mark on the slots without a planet only.
  auto emptyMark = [this](const char* button) {
    for (engine::Transform* child : FindClosed(*h.engine, button)->transform().children())
      if (child->sceneObject().name() == "EmptySlot") return child->sceneObject().activeSelf() ? 1 : 0;
    return -1;
  };
  EXPECT_EQ(emptyMark("SaveSlot0"), 1);
  EXPECT_EQ(emptyMark("LoadSlot0"), 1);
  EXPECT_EQ(emptyMark("SaveSlot1"), 0);
  EXPECT_EQ(emptyMark("LoadSlot2"), 0);
}

TEST_F(PreviewCamera, AnotherTargetSizeIsRefusedAndTheDrawingsColoursStandIn) {
  VC_OPEN_GL_OR_SKIP(h, 320, 240);
  Open();
  ScreenshotCamera* shots = ScreenshotCamera::Create(Layers::Mask(Layers::Voxel));
  ASSERT_NE(shots, nullptr);
  shots->_camera->targetTexture = engine::RenderTexture::Create(64, 64);
  std::string reason;
  EXPECT_FALSE(shots->TakeScreenshot(&reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(engine::Log::RecentText().find("previews are 128 x 128"), std::string::npos) << engine::Log::RecentText();
  // The save goes on with the picture of the drawing.
  ASSERT_TRUE(creator->SaveCustomPlanet(0).IsOk());
  engine::codec::Bytes png;
  ASSERT_TRUE(SaveGame::LoadCustomPlayerScreenShot(0, png));
  EXPECT_EQ(png, CreationController::PreviewPng(CreationController::currentCustomPlanet->canvas));
}

// Headless: no pictures from the camera, the drawing's colours every time, said once.
TEST_F(PreviewCamera, WithoutAGpuTheDrawingsColoursAreStoredAndThatIsLoggedOnce) {
  h.OpenNull(320, 240);
  Open();
  ASSERT_NE(ScreenshotCamera::Create(Layers::Mask(Layers::Voxel)), nullptr);
  ASSERT_TRUE(creator->SaveCustomPlanet(0).IsOk());
  ASSERT_TRUE(creator->SaveCustomPlanet(1).IsOk());
  const engine::codec::Bytes cpu = CreationController::PreviewPng(CreationController::currentCustomPlanet->canvas);
  for (int slot : {0, 1}) {
    engine::codec::Bytes png;
    ASSERT_TRUE(SaveGame::LoadCustomPlayerScreenShot(slot, png));
    EXPECT_EQ(png, cpu) << "slot " << slot;
  }
  const std::string log = engine::Log::RecentText();
  const std::string said = "previews are drawn from the drawing's colours";
  const size_t first = log.find(said);
  EXPECT_TRUE(first == std::string::npos || log.find(said, first + 1) == std::string::npos) << "said once a run";
}

}  // namespace
