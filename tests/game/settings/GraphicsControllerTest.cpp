/*
 * Runs the graphics controller and its button in a small engine over a null render device, and
 * checks that the level, the render scale, the HDR flag, the stored preference and the lit pips
 * agree. A test fills the preferences first and then calls Start, which builds a new engine around
 * them, so a second Start acts as a restart of the game. Button presses raise the level by one and
 * wrap to zero past the maximum. The fixture's raw pointers are replaced on each Start and should
 * not be kept across it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/foundation/GameInfo.h"
#include "game/settings/GraphicsController.h"
#include "game/ui/UIButtonGraphics.h"

using engine::SceneObject;
using Quillon::Graphics::GraphicsController;
using Quillon::UI::UIButtonGraphics;

namespace {

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
  }
  void TearDown() override { engine_.reset(); }
  void Start(int maximum = 3, bool halfFloatTargets = true) {
    // Assigning from make_unique alone would construct the new engine while the old one still
    // lives, because the assignment destroys the old one last.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    auto device = std::make_unique<engine::NullDevice>(1280, 720);
    // This has to be set before the device is moved into the render system. False imitates
    // hardware on which HDR cannot be switched on.
    device->halfFloatTargetsAvailable = halfFloatTargets;
    render_ = &engine_->AddSystem(std::make_unique<engine::RenderSystem>(std::move(device)));
    SceneObject* o = SceneObject::Create("Graphics");
    // The object stays inactive until the maximum is set, so the controller does not come up with
    // its default limit.
    o->SetActive(false);
    controller_ = o->AddComponent<GraphicsController>();
    controller_->_maximumGraphicsLevel = maximum;
    o->SetActive(true);
    SceneObject* b = SceneObject::Create("GraphicsButton");
    b->AddComponent<engine::ui::Button>();
    button_ = b->AddComponent<UIButtonGraphics>();
    button_->graphicsOn.bitmap = on_;
    button_->graphicsOff.bitmap = off_;
    for (int i = 0; i < 4; ++i)
      button_->graphicsPip.emplace_back(SceneObject::Create("Pip")->AddComponent<engine::ui::Image>());
    engine_->Step(0.02f);
  }
  // Counts by bitmap identity: on_ and off_ are both default-constructed, so only the pointers
  // tell a lit pip from an unlit one.
  int LitPips() const {
    int lit = 0;
    for (const auto& p : button_->graphicsPip) lit += p->sprite.bitmap == on_;
    return lit;
  }
  // A missing key is kept apart from a stored 0, which is a valid level, the lowest.
  static std::optional<int> Stored() {
    if (!engine::Preferences::Shared().HasKey(GraphicsController::kLevelKey)) return std::nullopt;
    return engine::Preferences::Shared().GetInt(GraphicsController::kLevelKey);
  }

  std::shared_ptr<engine::ui::Bitmap> on_ = std::make_shared<engine::ui::Bitmap>();
  std::shared_ptr<engine::ui::Bitmap> off_ = std::make_shared<engine::ui::Bitmap>();
  std::unique_ptr<engine::Engine> engine_;
  engine::RenderSystem* render_ = nullptr;
  GraphicsController* controller_ = nullptr;
  UIButtonGraphics* button_ = nullptr;
};

// Each case fills an empty store, starts, and reads the result back from every place it shows. A
// stored 7 with the maximum of 3 gives level 3 and scale 1.0, the store is corrected to 3, and
// four pips light, since level 0 already lights one.
TEST_F(GraphicsTest, EveryStartAppliesTheStoredLevelClampedIntoRange) {
  struct Case {
    std::optional<int> stored;
    const char* version;  // as stored by the last start; null for a first install
    int level;
    float scale;
    bool hdr;
  };
  // The cases hold bare pointers into this string, so it must outlive the loop.
  const std::string current(Quillon::Core::GameVersion());
  for (const Case& c : {Case{std::nullopt, nullptr, 3, 1.0f, true}, Case{0, current.c_str(), 0, 0.5f, false},
                        Case{1, current.c_str(), 1, 0.5f, true}, Case{2, current.c_str(), 2, 0.75f, true},
                        Case{3, current.c_str(), 3, 1.0f, true},
                        // An update or a fresh install still honours what is stored.
                        Case{0, "0.0.1", 0, 0.5f, false}, Case{2, nullptr, 2, 0.75f, true},
                        // A damaged store cannot reach past the table.
                        Case{-1, current.c_str(), 0, 0.5f, false}, Case{7, current.c_str(), 3, 1.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", version "
                                    << (c.version ? c.version : "none"));
    // A start writes both the level and the version back, so without this the next case would find
    // the values of the one before.
    engine::Preferences::Shared().DeleteAll();
    if (c.stored) engine::Preferences::Shared().SetInt(GraphicsController::kLevelKey, *c.stored);
    if (c.version) engine::Preferences::Shared().SetString(GraphicsController::kVersionKey, c.version);
    Start();
    EXPECT_EQ(GraphicsController::graphicsLevel(), c.level);
    EXPECT_EQ(render_->renderScale(), c.scale);
    EXPECT_EQ(render_->hdr(), c.hdr);
    EXPECT_EQ(Stored(), c.level);
    EXPECT_EQ(LitPips(), c.level + 1);
    EXPECT_EQ(engine::Preferences::Shared().GetString(GraphicsController::kVersionKey), current);
  }
}

TEST_F(GraphicsTest, TheButtonCyclesTheLevelsAndThePipsFollow) {
  Start();
  std::vector<int> raised;
  // Added after Start, so the list holds just what the presses raise.
  GraphicsController::onGraphicsChangedE.Add([&](int l) { raised.push_back(l); }, this);
  struct Step {
    int level;
    float scale;
    bool hdr;
  };
  // The start leaves level 3, the maximum, so the first press wraps to 0.
  for (const Step s : {Step{0, 0.5f, false}, Step{1, 0.5f, true}, Step{2, 0.75f, true}, Step{3, 1.0f, true},
                       Step{0, 0.5f, false}}) {
    button_->OnButtonPressed();
    EXPECT_EQ(GraphicsController::graphicsLevel(), s.level);
    EXPECT_EQ(render_->renderScale(), s.scale);
    EXPECT_EQ(render_->hdr(), s.hdr);
    EXPECT_EQ(Stored(), s.level);
    EXPECT_EQ(LitPips(), s.level + 1);
  }
  EXPECT_EQ(raised, (std::vector<int>{0, 1, 2, 3, 0}));
  // The event is static and the handler refers to a local vector, so it must be removed before the
  // test returns.
  GraphicsController::onGraphicsChangedE.RemoveOwner(this);
  // A disabled controller no longer listens.
  controller_->SetEnabled(false);
  button_->OnButtonPressed();
  EXPECT_EQ(GraphicsController::graphicsLevel(), 0);
}

TEST_F(GraphicsTest, LevelsAboveTheTableKeepTheScaleAndDrawInHdr) {
  engine::Preferences::Shared().SetInt(GraphicsController::kLevelKey, 3);
  Start(5);
  // Starting at level 3 set the scale to 1.0. A different value is put in by hand, so that finding
  // 0.75 at level 4 shows that the level left the scale alone.
  render_->SetRenderScale(0.75f);
  button_->OnButtonPressed();
  EXPECT_EQ(GraphicsController::graphicsLevel(), 4);
  EXPECT_EQ(render_->renderScale(), 0.75f);
  EXPECT_TRUE(render_->hdr());
  // With a maximum of 5 the two presses go 4 → 5 → 0.
  button_->OnButtonPressed();
  button_->OnButtonPressed();
  EXPECT_EQ(GraphicsController::graphicsLevel(), 0);
}

TEST_F(GraphicsTest, WithoutHalfFloatTargetsTheLevelsKeepTheirScaleAndDrawWithoutHdr) {
  Start(3, false);
  EXPECT_EQ(GraphicsController::graphicsLevel(), 3);
  EXPECT_EQ(render_->renderScale(), 1.0f);
  EXPECT_FALSE(render_->hdr());
  // Three presses go 3 → 0 → 1 → 2, and level 2 has scale 0.75.
  button_->OnButtonPressed();
  button_->OnButtonPressed();
  button_->OnButtonPressed();
  EXPECT_EQ(render_->renderScale(), 0.75f);
  EXPECT_FALSE(render_->hdr());
  // The player's choice is still what is stored and shown.
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(LitPips(), 3);
}

TEST_F(GraphicsTest, TheLevelOutlivesARestart) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vc_graphics_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string store = (dir / "prefs.db").string();
  ASSERT_TRUE(engine::Preferences::OpenShared(store));
  Start();
  button_->OnButtonPressed();
  button_->OnButtonPressed();  // 3 → 0 → 1
  // The engine goes before the store that its controller writes to. Closing and reopening the
  // store then makes the level come from the file and not from memory.
  engine_.reset();
  engine::Preferences::CloseShared();
  ASSERT_TRUE(engine::Preferences::OpenShared(store));
  Start();
  EXPECT_EQ(GraphicsController::graphicsLevel(), 1);
  EXPECT_EQ(render_->renderScale(), 0.5f);
  EXPECT_TRUE(render_->hdr());
  EXPECT_EQ(LitPips(), 2);
  engine_.reset();
  engine::Preferences::CloseShared();
  std::filesystem::remove_all(dir);
}

}  // namespace
