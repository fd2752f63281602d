// Saved planets: the stored form, the slot numbers, one transaction per save, and damaged
// records refused before anything of the planet changes.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/codec/Base64.h"
#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/creation/PaintPlanetSaveData.h"
#include "game/settings/SaveGame.h"

namespace {

using engine::codec::Json;

// Checks that a drawing survives the trip through a save slot and that bad input changes nothing.
// The fixture gives its tests an emptied in-memory store, a cleared log and one painted drawing to
// compare with. The full path runs from a canvas through ToJson, SaveCustomPlanet and
// LoadCustomPlanet to LoadInto on a second canvas, while the damage tests hand their JSON straight
// to LoadInto. The last test leaves the fixture aside and drives the creator's help through scene
// change events, with its "shown" flag kept in the same kind of store.
struct Slots : ::testing::Test {
  PaintCanvas drawn;
  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
    // Logged() searches the whole recent log, so a failure left there by an earlier test would be
    // taken for this one's.
    engine::Log::ClearRecent();
    drawn.Initialise();
    // Voxels come first, then heat and colour at places off the centre, so the record has more to
    // carry than a shape and a mirrored or shifted picture would show up.
    for (int i = 0; i < 2; ++i) drawn.PaintTexture({0, 0}, 20.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
    drawn.PaintTexture({5, 5}, 10.0f, 1.0f, PaintType::PaintHeat, {1, 0, 0, 1}, 1 / 60.0f);
    drawn.PaintTexture({-5, 0}, 10.0f, 1.0f, PaintType::PaintVoxelTextureColour, {0.1f, 0.8f, 0.2f, 1}, 1 / 60.0f);
  }
  // Matches only the fixed start of the message, so the reason after it can be reworded without
  // breaking the tests.
  bool Logged() const { return engine::Log::RecentText().find("Failed to LoadCustomPlanet, reason: ") != std::string::npos; }
};

TEST_F(Slots, ZipRoundTripsAndRefusesWhatIsNotBase64) {
  auto back = SaveGame::Unzip(SaveGame::Zip("abc"), 1024);
  ASSERT_TRUE(back.IsOk());
  EXPECT_EQ(back.Value(), "abc");
  EXPECT_FALSE(SaveGame::Unzip("not base64 at all!", 1024).IsOk());
  // Written straight into the store, because SaveCustomPlanet would zip the text and the slot
  // would then be readable.
  engine::Preferences::Shared().SetString(SaveGame::CustomPlanetKey(1), "#### not base64");
  std::string record;
  EXPECT_FALSE(SaveGame::LoadCustomPlanet(1, record));
  EXPECT_TRUE(Logged());
}

TEST_F(Slots, AnEmptySlotIsQuietAndSlotsOutsideTheThreeWriteNothing) {
  std::string record;
  // A slot holding only white space counts as empty, just like slot 0, which was never written:
  // both loads return false without a log entry.
  engine::Preferences::Shared().SetString(SaveGame::CustomPlanetKey(2), "  \n");
  EXPECT_FALSE(SaveGame::LoadCustomPlanet(2, record));
  EXPECT_FALSE(SaveGame::LoadCustomPlanet(0, record));
  EXPECT_FALSE(Logged());
  // Valid slots are 0 to 2, so -1 and 3 are the nearest misses on either side. The keys are
  // checked too, since a refused save must not leave half a slot behind.
  for (int slot : {-1, 3, 100}) {
    EXPECT_FALSE(SaveGame::SaveCustomPlanet(slot, "{}", {}).IsOk());
    EXPECT_FALSE(engine::Preferences::Shared().HasKey(SaveGame::CustomPlanetKey(slot)));
    EXPECT_FALSE(engine::Preferences::Shared().HasKey(SaveGame::ScreenShotKey(slot)));
  }
}

TEST_F(Slots, ASavedDrawingLoadsBackAsTheSameDrawing) {
  const std::string json = PaintPlanetSaveData::ToJson(drawn);
  // Three bytes that are no picture: the slot hands a preview back byte for byte and leaves
  // decoding to its reader.
  const std::uint8_t png[] = {1, 2, 3};
  ASSERT_TRUE(SaveGame::SaveCustomPlanet(1, json, png).IsOk());
  EXPECT_TRUE(engine::Preferences::Shared().HasKey("CustomPlanetSaveSlot1"));
  EXPECT_TRUE(engine::Preferences::Shared().HasKey("CustomPlanetScreenShotSaveSlot1"));
  engine::codec::Bytes preview;
  ASSERT_TRUE(SaveGame::LoadCustomPlayerScreenShot(1, preview));
  EXPECT_EQ(preview, engine::codec::Bytes(std::begin(png), std::end(png)));
  std::string record;
  ASSERT_TRUE(SaveGame::LoadCustomPlanet(1, record));
  // Members by the documented names, the version last.
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(record);
  // ordered_json keeps members in the order of the text, whereas the default nlohmann::json sorts
  // them by name and would hide a change of order.
  EXPECT_EQ(ordered.begin().key(), "encodedPNG");
  EXPECT_EQ((--ordered.end()).key(), "formatVersion");
  PaintCanvas loaded;
  loaded.Initialise();
  std::string reason;
  ASSERT_TRUE(PaintPlanetSaveData::LoadInto(record, loaded, reason)) << reason;
  // Compared exactly: densities must come through the JSON text without any rounding.
  EXPECT_EQ(loaded.grid.density, drawn.grid.density);
  EXPECT_EQ(loaded.texture.pixels.size(), drawn.texture.pixels.size());
  // Map position 0 lies at pixel 128, so the heat stroke at {5, 5} is read at 133, 133 and the
  // colour stroke at {-5, 0} at 123, 128. Half a step of 1/255 is allowed because colours are
  // stored as 8-bit values.
  EXPECT_NEAR(loaded.texture.GetPixel(133, 133).g, drawn.texture.GetPixel(133, 133).g, 0.5f / 255.0f);
  EXPECT_NEAR(loaded.planetColour.GetPixel(123, 128).g, drawn.planetColour.GetPixel(123, 128).g, 0.5f / 255.0f);
  // The mesh rebuilt from the density is the one the drawing showed.
  EXPECT_EQ(loaded.meshVertices, drawn.meshVertices);
  EXPECT_EQ(loaded.meshTriangles, drawn.meshTriangles);
}

TEST_F(Slots, ARecordWithoutColoursIsGrey) {
  // Only the colour member is removed. Unlike a missing density, which is refused below, this
  // still loads, and the pixel that had been painted green comes back as opaque mid grey.
  Json j = Json::parse(PaintPlanetSaveData::ToJson(drawn));
  j.erase("textureColour");
  PaintCanvas loaded;
  loaded.Initialise();
  std::string reason;
  ASSERT_TRUE(PaintPlanetSaveData::LoadInto(j.dump(), loaded, reason)) << reason;
  EXPECT_EQ(loaded.planetColour.GetPixel(123, 128), glm::vec4(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f));
}

// Damaged or edited records: each is refused with a reason and the drawing stays as it was.
TEST_F(Slots, DamagedRecordsAreRefusedWholesale) {
  const Json good = Json::parse(PaintPlanetSaveData::ToJson(drawn));
  // One way to spoil a good record: apply edits the parsed JSON in place, and what names the row
  // when an expectation fails.
  struct Damage {
    const char* what;
    std::function<void(Json&)> apply;
  };
  // Each row spoils a single member, so a refusal can only come from the check on that member.
  const std::vector<Damage> table = {
      {"a member missing", [](Json& j) { j.erase("density"); }},
      {"a short array", [](Json& j) { j["density"].erase(j["density"].size() - 1); }},
      {"a long array", [](Json& j) { j["chunkPointsIndex"].push_back(0); }},
      {"a density out of range", [](Json& j) { j["density"][500] = 7.0; }},
      {"not a number", [](Json& j) { j["density"][500] = nullptr; }},
      {"a case out of range", [](Json& j) { j["squareConfiguration"][10] = 16; }},
      {"an owner out of range", [](Json& j) { j["chunkPointsIndex"][10] = 2; }},
      {"a point outside the map", [](Json& j) { j["objectPoints"][0] = 66048; }},
      {"a point twice", [](Json& j) { j["objectPoints"][1] = j["objectPoints"][0]; }},
      {"a triangle index past the vertices", [](Json& j) { j["triangles"][0] = 1000000; }},
      {"uvs that do not match", [](Json& j) { j["uvs"].erase(0); }},
      {"another grid size", [](Json& j) { j["sizeY"] = 512; }},
      {"another threshold", [](Json& j) { j["isoSurface"] = 0.25; }},
      {"a byte out of range", [](Json& j) { j["encodedPNG"][0] = 256; }},
      {"a truncated picture", [](Json& j) { j["encodedPNG"] = Json::array({137, 80, 78, 71}); }},
      {"a wrong type", [](Json& j) { j["updateConfig"][3] = 1; }},
      {"a string for a number", [](Json& j) { j["objectIndex"] = "1"; }},
      {"an unknown version", [](Json& j) { j["formatVersion"] = 99; }},
  };
  for (const Damage& d : table) {
    // A fresh copy of the record and a fresh canvas per row, so that damage does not add up and a
    // partial load cannot carry over into the next row.
    Json j = good;
    d.apply(j);
    PaintCanvas target;
    target.Initialise();
    // A copy, not a reference: it has to keep the old densities if LoadInto writes to the canvas
    // before refusing.
    const auto before = target.grid.density;
    std::string reason;
    EXPECT_FALSE(PaintPlanetSaveData::LoadInto(j.dump(), target, reason)) << d.what;
    EXPECT_FALSE(reason.empty()) << d.what;
    EXPECT_EQ(target.grid.density, before) << d.what;
  }
  // A picture claiming a huge size is refused before its pixels are made.
  Json j = good;
  std::vector<int> header = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 1, 0, 0, 0, 1, 0, 0, 8, 6, 0, 0, 0};
  j["encodedPNG"] = header;
  PaintCanvas target;
  target.Initialise();
  std::string reason;
  EXPECT_FALSE(PaintPlanetSaveData::LoadInto(j.dump(), target, reason));
  // Valid JSON that is not an object, then text that breaks off: both must come back as false, not
  // as an exception out of the parser.
  EXPECT_FALSE(PaintPlanetSaveData::LoadInto("[1, 2, 3]", target, reason));
  EXPECT_FALSE(PaintPlanetSaveData::LoadInto("{\"density\": ", target, reason));
}

}  // namespace

#include "engine/core/Core.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/QueuedOverlayController.h"

namespace {

// The flag is stored only by stepping past the last page. With three pages that takes three
// NextOverlay calls after the help opens: page 0 to 1, 1 to 2, then closed and stored.
TEST(CreatorHelp, ShownOnceAcrossVisitsAndOnlyWhenReadToTheEnd) {
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::Preferences::Shared().DeleteAll();
  engine::Engine engine;
  auto* help = engine::SceneObject::Create("Help")->AddComponent<QueuedOverlayController>();
  std::vector<engine::SceneObject*> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(engine::SceneObject::Create("Page"));
    // Pages start hidden, so any page found active later was opened by the controller.
    pages.back()->SetActive(false);
    help->overlays.push_back(pages.back());
  }
  help->NextOverlay();  // while hidden: nothing
  EXPECT_FALSE(pages[0]->activeSelf());
  // No engine step runs in this test, so the controller must already be listening when
  // AddComponent returns and must act within Raise itself.
  GameSceneController::OnChangeScene.Raise("Test");
  EXPECT_FALSE(help->showing());
  GameSceneController::OnChangeScene.Raise("PaintPlanet");
  ASSERT_TRUE(help->showing());
  EXPECT_TRUE(pages[0]->activeSelf());
  // Leaving for another scenario puts it away unread; the next visit starts again.
  help->NextOverlay();
  GameSceneController::OnChangeScene.Raise("Test");
  EXPECT_FALSE(help->showing());
  EXPECT_FALSE(pages[1]->activeSelf());
  GameSceneController::OnChangeScene.Raise("PaintPlanet");
  // Page 0 again, although the last visit got as far as page 1: progress is not kept between
  // visits.
  EXPECT_TRUE(pages[0]->activeSelf());
  help->NextOverlay();
  help->NextOverlay();
  EXPECT_TRUE(pages[2]->activeSelf());
  EXPECT_FALSE(SaveGame::HasShownCustomPlanetHelper()) << "leaving now shows it again next time";
  help->NextOverlay();
  EXPECT_FALSE(help->showing());
  for (auto* p : pages) EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(engine::Preferences::Shared().GetInt("ShownCustomPlanetHelper"), 1);
  help->NextOverlay();  // one past the end: ignored
  GameSceneController::OnChangeScene.Raise("PaintPlanet");
  EXPECT_FALSE(help->showing()) << "never again";
  // A stored 2 is not "shown"; a help without pages counts as shown at once.
  engine::Preferences::Shared().SetInt("ShownCustomPlanetHelper", 2);
  EXPECT_FALSE(SaveGame::HasShownCustomPlanetHelper());
  help->overlays.clear();
  // The flag is still 2 here, so the "shown" read below can only come from this call.
  help->ShowOverlay();
  EXPECT_FALSE(help->showing());
  EXPECT_TRUE(SaveGame::HasShownCustomPlanetHelper());
  // Gone with its object: the scenario list no longer calls it.
  engine::DestroyImmediate(&help->sceneObject());
  EXPECT_FALSE(GameSceneController::OnChangeScene.HasListeners());
}

}  // namespace
