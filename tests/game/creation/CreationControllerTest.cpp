// The creator in a running engine: brush settings, the loop sound on one borrowed source, the
// terraformer, Play and what may still happen after it, and the map files round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioSoundBank.h"
#include "game/content/Planets.h"
#include "game/creation/CreationContent.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/settings/SaveGame.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/WeaponController.h"

using engine::SceneObject;
using Quillon::Audio::AudioController;
using Quillon::Audio::AudioSoundBank;

namespace {

// Every engine step in these tests lasts exactly this long, so the fade expectations can be
// written as a number of frames times kDt.
constexpr float kDt = 1.0f / 60.0f;

// Each test gets its own engine, audio controller, creator and an already opened drawing. Brush
// range, brush intensity, the current drawing and the selected weapon are statics, though, so the
// fixture has to reset those it relies on.
struct Creator : ::testing::Test {
  std::unique_ptr<engine::Engine> engine;
  AudioController* audio = nullptr;
  CreationController* creator = nullptr;
  engine::ui::Image* swatch = nullptr;
  SceneObject* scenario = nullptr;

  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    // Range and intensity are static and outlive a test: RemoveHeat leaves intensity at -1 and
    // another test sets range to 20. Without this reset the results would depend on test order.
    CreationController::range = 10.0f;
    CreationController::intensity = 1.0f;
    engine = std::make_unique<engine::Engine>();
    engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioDevice::OpenNull()));
    audio = SceneObject::Create("AudioController")->AddComponent<AudioController>();
    SceneObject* ui = SceneObject::Create("Swatch");
    swatch = ui->AddComponent<engine::ui::Image>();
    creator = SceneObject::Create("CreationController")->AddComponent<CreationController>();
    creator->customPlanet = &Creation::PaintPlanetTemplate();
    creator->spawner = &Creation::CustomPlanetSpawnerTemplate();
    creator->_paintTextureColour = swatch;
    scenario = SceneObject::Create("PaintPlanet");
    engine->Step(kDt);
    creator->SpawnNewCustomPlanet(scenario);
  }
  // The selection is static while the engine is a member of the fixture. TearDown runs before
  // members are destroyed, so the selection is cleared while the engine still exists.
  void TearDown() override { Quillon::Weapons::WeaponController::SelectWeapon(nullptr); }

  // Null once Play has taken the drawing away. Density dereferences it unchecked, so call that
  // only while a drawing is open.
  PaintPlanet* Planet() const { return CreationController::currentCustomPlanet.get(); }
  // Takes grid coordinates, not world ones. The world origin lies at grid (128, 128), so a stroke
  // at (20, -10) is read at (148, 118).
  float Density(int x, int y) const { return Planet()->canvas.grid.density[Planet()->canvas.GetIndex(x, y)]; }
  // One frame with a stroke at a world position, as the terraformer makes it.
  void PaintFrame(glm::vec2 at = {0.0f, 0.0f}) {
    // The stroke comes before the step, so the frame that follows counts as a painted one.
    // Consecutive calls form a single stroke, both for the loop's fade and for undo.
    CreationController::PaintCustomPlanet(at);
    engine->Step(kDt);
  }
  // Frames without a stroke: one is enough to end the current stroke and start the loop's
  // fade-out.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kDt);
  }
  engine::AudioSource* Loop() const { return creator->capturedAudioSource.get(); }
};

TEST_F(Creator, OpeningMakesAnEmptyDrawingWithTheBuildBrushAndAGreySwatch) {
  ASSERT_NE(Planet(), nullptr);
  EXPECT_EQ(&Planet()->transform().parent()->sceneObject(), scenario);
  EXPECT_EQ(creator->_paintType, PaintType::CraftVoxel);
  EXPECT_EQ(swatch->colour, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_TRUE(CreationController::IsEditing());
  // -1 marks a point no brush has touched.
  EXPECT_EQ(Density(128, 128), -1.0f);
}

TEST_F(Creator, ADefaultStrokeHasRadiusTenAndFullStrength) {
  PaintFrame();
  PaintFrame();
  // Two strokes are needed: the first lifts the centre from -1 to 0, the second adds the full
  // strength of 1.
  EXPECT_EQ(Density(128, 128), 1.0f);
  EXPECT_EQ(Density(138, 128), 0.0f) << "at the radius: lifted to 0";
  EXPECT_EQ(Density(139, 128), -1.0f);
}

TEST_F(Creator, RemoveHeatLowersHeatUnderTheBrush) {
  PaintFrame();
  PaintFrame();
  // Heat only takes on material, hence the two build strokes before it.
  creator->AddHeat();
  // Heat builds up slowly. The canvas tests add one dt per stroke at the centre, so ten strokes
  // give about 10/60 = 0.17, enough for a single cooling stroke to show as a drop.
  for (int i = 0; i < 10; ++i) PaintFrame();
  const float hot = Planet()->canvas.texture.GetPixel(128, 128).g;
  ASSERT_GT(hot, 0.0f);
  creator->RemoveHeat();
  EXPECT_EQ(creator->_paintType, PaintType::PaintHeat);
  // Removing is the same brush with its sign flipped: the paint type stays PaintHeat and only the
  // intensity goes negative.
  EXPECT_EQ(CreationController::intensity, -1.0f);
  PaintFrame();
  EXPECT_LT(Planet()->canvas.texture.GetPixel(128, 128).g, hot);
  EXPECT_EQ(Density(128, 128), 1.0f);
}

TEST_F(Creator, BrushSizeStaysAtLeastOne) {
  for (float v : {0.0f, -3.0f}) {
    CreationController::SetRange(v);
    EXPECT_EQ(CreationController::range, CreationController::kMinimumRange);
  }
  CreationController::SetRange(7.0f);
  // Starting from 7 tells the two outcomes apart: a NaN is ignored and keeps the old size, where
  // clamping it would have given the minimum.
  CreationController::SetRange(std::nanf(""));
  EXPECT_EQ(CreationController::range, 7.0f);
}

// One source, borrowed once, fades in while the brush moves and out when it rests.
TEST_F(Creator, TheLoopFadesOnOneBorrowedSource) {
  ASSERT_TRUE(AudioSoundBank::Has("brush_craft_loop"));
  PaintFrame();
  engine::AudioSource* source = Loop();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, AudioSoundBank::Get("brush_craft_loop"));
  EXPECT_TRUE(source->loop);
  for (int i = 0; i < 3; ++i) PaintFrame();
  EXPECT_EQ(Loop(), source) << "the same source across frames";
  // Four painted frames so far, one before the loop and three in it, each adding kDt * kFadeRate.
  EXPECT_NEAR(source->volume, 4.0f * kDt * CreationController::kFadeRate, 1e-4f);
  // Switching tools mid-stroke changes the clip on that source.
  creator->AddPaintVoxelTextureColour();
  PaintFrame();
  EXPECT_EQ(Loop(), source);
  EXPECT_EQ(source->clip, AudioSoundBank::Get("brush_colour_loop"));
  for (int i = 0; i < 20; ++i) PaintFrame();
  // Compared exactly, because a capped volume lands on 1 and does not merely come near it.
  EXPECT_EQ(source->volume, 1.0f) << "capped";
  // One frame's rest starts the fade-out; resuming fades back in on the same source.
  Frames(1);
  EXPECT_NEAR(source->volume, 1.0f - kDt * CreationController::kFadeRate, 1e-4f);
  PaintFrame();
  EXPECT_EQ(Loop(), source);
  EXPECT_NEAR(source->volume, 1.0f, 1e-4f);
  // A long rest gives it back.
  Frames(15);
  EXPECT_EQ(Loop(), nullptr);
  // The source is still read through the raw pointer here, so giving it back must clear the tag
  // without destroying the component.
  EXPECT_FALSE(source->CompareTag(AudioController::kCapturedTag));
}

TEST_F(Creator, WithoutASourceToLendPaintingIsSilent) {
  // Done before the first stroke, so no source has been borrowed yet. The audio pointer dangles
  // from here on.
  engine::DestroyImmediate(&audio->sceneObject());
  PaintFrame();
  PaintFrame();
  EXPECT_EQ(Loop(), nullptr);
  EXPECT_EQ(Density(128, 128), 1.0f);
}

TEST_F(Creator, TheTerraformerPaintsThroughTheCreator) {
  using namespace Quillon::Weapons;
  SceneObject* o = engine::Instantiate(TerraformerWeapon(VC_SOURCE_DIR "/assets").tmpl);
  auto* t = o->GetComponent<Terraformer>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->type, WeaponType::HOLD_TO_FIRE);
  RaycastHit hit;
  hit.point = {20.0f, -10.0f, 0.0f};
  // Each call paints one stroke at the hit point, so two of them bring the centre from -1 through
  // 0 to 1.
  for (int i = 0; i < 2; ++i) {
    t->OnInitialiseWeapon(hit);
    engine->Step(kDt);
  }
  EXPECT_EQ(Density(148, 118), 1.0f);
  // With no creator there is nothing to paint and nothing to fail.
  engine::DestroyImmediate(&creator->sceneObject());
  // There is no result to check; the test passes if the call simply returns.
  t->OnInitialiseWeapon(hit);
}

TEST_F(Creator, UndoTakesBackTheLastStroke) {
  PaintFrame();
  PaintFrame();
  Frames(1);  // the stroke ends
  const auto before = Planet()->canvas.grid.density;
  creator->RemovePaintVoxel();
  // Three frames without a pause are one stroke, so a single undo has to restore all of them.
  for (int i = 0; i < 3; ++i) PaintFrame({4.0f, 0.0f});
  // Makes sure the digging changed something; otherwise the comparison after the undo would prove
  // nothing.
  ASSERT_NE(Planet()->canvas.grid.density, before);
  EXPECT_TRUE(creator->CanUndo());
  EXPECT_TRUE(creator->UndoLastStroke());
  EXPECT_EQ(Planet()->canvas.grid.density, before);
  EXPECT_FALSE(creator->CanUndo());
}

// Play destroys the drawing: the brush, undo and export must not reach for it afterwards, and
// loading starts a new drawing.
TEST_F(Creator, AfterPlayNothingUsesTheDestroyedDrawing) {
  for (int i = 0; i < 2; ++i) PaintFrame();
  // Puts a weapon in hand so that the null check after Play can tell clearing from never having
  // been set.
  Quillon::Weapons::WeaponController::SelectWeapon(&Quillon::Weapons::TerraformerWeapon(VC_SOURCE_DIR "/assets"));
  ASSERT_TRUE(creator->SpawnVoxelPlanet());
  EXPECT_EQ(Quillon::Weapons::WeaponController::_selectedWeapon, nullptr) << "the brush is put away";
  EXPECT_FALSE(CreationController::IsEditing());
  VoxelSpawner* body = creator->playedPlanet.get();
  ASSERT_NE(body, nullptr);
  Frames(2);
  ASSERT_FALSE(body->chunks().empty());
  const auto played = body->grid.density;
  // The drawing reads as the body's map: red r is density r * 2.5 - 1.
  EXPECT_FLOAT_EQ(played[body->grid.GetIndex(128, 128)], CreationController::planetMap.GetPixel(128, 128).r * 2.5f - 1.0f);

  for (int i = 0; i < 3; ++i) PaintFrame();
  EXPECT_EQ(body->grid.density, played);
  EXPECT_EQ(Loop(), nullptr) << "no sound for a stroke that paints nothing";
  EXPECT_FALSE(creator->CanUndo());
  EXPECT_FALSE(creator->UndoLastStroke());
  EXPECT_FALSE(creator->SpawnVoxelPlanet());
  EXPECT_FALSE(creator->ExportPlanetMaps(std::filesystem::temp_directory_path(), "never"));
}

// The drawing exported as PNG maps, loaded as a scenario body, is the body Play makes; loaded
// back into the creator it starts a new drawing in place of a played one.
TEST_F(Creator, ExportedMapsBuildTheSameBodyAndLoadBack) {
  for (int i = 0; i < 2; ++i) PaintFrame({0.0f, 0.0f});
  // The wider brush stays in force for the heat and colour strokes below, as range is shared by
  // all brushes.
  CreationController::SetRange(20.0f);
  for (int i = 0; i < 2; ++i) PaintFrame({15.0f, 10.0f});
  creator->AddHeat();
  for (int i = 0; i < 5; ++i) PaintFrame({5.0f, 0.0f});
  creator->AddPaintVoxelTextureColour();
  // The colour goes in through the image that the fixture assigned to _paintTextureColour.
  swatch->colour = {0.2f, 0.6f, 0.3f, 1.0f};
  for (int i = 0; i < 5; ++i) PaintFrame({10.0f, 5.0f});
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("vc_creator_" + std::to_string(::getpid()));
  // Export has to come before Play, which takes the drawing away and makes export return false.
  ASSERT_TRUE(creator->ExportPlanetMaps(folder, "drawn"));
  ASSERT_TRUE(creator->SpawnVoxelPlanet());
  VoxelSpawner* played = creator->playedPlanet.get();

  Planets::BodyDesc desc;
  desc.name = "Loaded";
  desc.mapPath = (folder / "drawn_map.png").string();
  desc.colourPath = (folder / "drawn_colour.png").string();
  SceneObject* loaded = Planets::CreateBody(desc);
  ASSERT_NE(loaded, nullptr);
  Frames(2);
  const VoxelSpawner* other = loaded->GetComponent<VoxelSpawner>();
  // Exact equality holds only if the 8-bit map survives the PNG unchanged, since both bodies
  // derive their densities from it.
  EXPECT_EQ(other->grid.density, played->grid.density);
  EXPECT_EQ(other->grid.shading, played->grid.shading);
  ASSERT_EQ(other->chunks().size(), played->chunks().size());
  EXPECT_EQ(other->chunks()[0]->core().meshVertices, played->chunks()[0]->core().meshVertices);

  ASSERT_TRUE(creator->ImportPlanetMaps(folder, "drawn"));
  EXPECT_TRUE(CreationController::IsEditing());
  // The played body is checked after one more frame, not straight after the import.
  Frames(1);
  EXPECT_FALSE(creator->playedPlanet) << "the played body makes way";
  // (143, 138) is the centre of the second build stroke: (15, 10) plus 128 on each axis.
  EXPECT_GT(Density(143, 138), 0.5f);
  EXPECT_FALSE(creator->ImportPlanetMaps(folder, "missing"));
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// Saving after Play has nothing to save; loading brings an editable planet back; a damaged slot
// leaves the drawing as it was.
TEST_F(Creator, SlotsAfterPlayAndWhenDamaged) {
  for (int i = 0; i < 2; ++i) PaintFrame();
  // A drawing is open here, so it is the slot number that is refused; slot 2 accepts the same
  // drawing just below.
  EXPECT_FALSE(creator->SaveCustomPlanet(3).IsOk());
  EXPECT_FALSE(engine::Preferences::Shared().HasKey("CustomPlanetSaveSlot3"));
  ASSERT_TRUE(creator->SaveCustomPlanet(2).IsOk());
  const auto saved = Planet()->canvas.grid.density;
  ASSERT_TRUE(creator->SpawnVoxelPlanet());
  // Slot 1 stays empty through this refusal, and the load at the end of the test depends on that.
  EXPECT_FALSE(creator->SaveCustomPlanet(1).IsOk()) << "nothing is being edited";
  EXPECT_FALSE(engine::Preferences::Shared().HasKey("CustomPlanetSaveSlot1"));
  ASSERT_TRUE(creator->LoadCustomPlanet(2));
  ASSERT_TRUE(CreationController::IsEditing());
  EXPECT_EQ(Planet()->canvas.grid.density, saved);
  Frames(1);
  EXPECT_FALSE(creator->playedPlanet);
  // A damaged slot: the drawing stays.
  creator->RemovePaintVoxel();
  PaintFrame({30.0f, 0.0f});
  const auto now = Planet()->canvas.grid.density;
  // The text is packed by SaveGame::Zip like a real slot, so the refusal has to come from the JSON
  // inside, which holds nothing but sizeY.
  engine::Preferences::Shared().SetString("CustomPlanetSaveSlot0", SaveGame::Zip("{\"sizeY\": 256}"));
  EXPECT_FALSE(creator->LoadCustomPlanet(0));
  EXPECT_FALSE(creator->LoadCustomPlanet(1)) << "empty";
  // Covers both failed loads: neither the damaged nor the empty slot may alter the drawing, even
  // partly.
  EXPECT_EQ(Planet()->canvas.grid.density, now);
}

}  // namespace
