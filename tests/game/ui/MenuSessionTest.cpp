// A scripted session through the real pieces: the player picks the meteor from the menu with
// the pointer, taps a menu button (which must not fire), then drags across space to throw it
// at the planet, which is carved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/codec/Png.h"

#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Ui.h"
#include "game/content/Report.h"
#include "game/content/ScenarioSession.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/settings/ColourController.h"
#include "game/flow/GameScreenUI.h"
#include "game/weapons/Meteor.h"
#include "game/foundation/Layers.h"
#include "game/weapons/WeaponController.h"
#include "tests/engine/render/RenderHarness.h"

using namespace Quillon::Weapons;
using Quillon::Core::ColourController;

namespace {

struct MeteorContent {
  WeaponData rockData = LoadWeaponData(VC_SOURCE_DIR "/assets/weapons/Meteor.json");
  WeaponData chunkData = LoadWeaponData(VC_SOURCE_DIR "/assets/weapons/MeteorChunk.json");
  engine::Template chunk;
  WeaponTemplate rock;

  static void Body(engine::SceneObject& r, float radius, float mass) {
    r.SetLayer(Layers::Weapon);
    auto* body = r.AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0.0f);
    body->SetMass(mass);
    r.AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
  }
  MeteorContent() {
    chunk.name = "MeteorChunk";
    chunk.build = [this](engine::SceneObject& r) {
      Body(r, 1.5f, 1.0f);
      r.AddComponent<Meteor>()->data = &chunkData;
    };
    rock.tmpl.name = "Meteor";
    rock.data = &rockData;
    rock.type = WeaponType::DEFAULT;
    rock.tmpl.build = [this](engine::SceneObject& r) {
      Body(r, 3.0f, 5.0f);
      auto* m = r.AddComponent<Meteor>();
      m->data = &rockData;
      m->chunks = &chunk;
      // It flies in from beyond the view, so it needs longer than the default to arrive.
      m->timeToWaitForRemoval = 8.0f;
    };
  }
};

// Density left in every planet of the scenario.
float TotalDensity() {
  float sum = 0.0f;
  const auto report = BuildReport();
  for (const auto& b : report["bodies"]) sum += b.value("densitySum", 0.0f);
  return sum;
}

// Feeds the input controller from the engine's input, as the game does.

void SaveBackBuffer(RenderHarness& h, const std::string& name) {
  ASSERT_TRUE(h.SaveBackBuffer(1280, 720, std::filesystem::path(VC_BINARY_DIR) / "screenshots" / name));
}

struct Session {
  RenderHarness h;
  MeteorContent meteor;
  WeaponController* controller = nullptr;
  Quillon::UI::GameScreenUI ui;

  explicit Session(bool gl = false) {
    if (!gl) h.OpenNull(1280, 720);
    else if (!h.OpenGL(1280, 720).empty()) return;
    h.engine->AddSystem(std::make_unique<engine::ui::UiSystem>(h.render));
    SetUpScenarioScene("");
    engine::SceneObject::Create("CameraRig")->AddComponent<CameraControl>();
    controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    engine::SceneObject::Create("InputController")->AddComponent<InputController>();
    Quillon::UI::GameScreenOptions o;
    o.findWeapon = [this](std::string_view n) -> const WeaponTemplate* { return n == "Meteor" ? &meteor.rock : nullptr; };
    ui = Quillon::UI::BuildGameScreenUI(o);
    WeaponController::SelectWeapon(nullptr);
    Frames(60);
    ready = true;
  }
  bool ready = false;
  ~Session() {
    WeaponController::SelectWeapon(nullptr);
    engine::Input::Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.engine->Step(1.0f / 60.0f);
      auto& s = engine::Input::state();
      s.buttonDown.fill(false);
      s.buttonUp.fill(false);
    }
  }
  void Press(glm::vec2 p) {
    auto& s = engine::Input::state();
    s.mousePosition = p;
    s.buttonDown[0] = s.buttonHeld[0] = true;
    Frames(1);
  }
  void MoveTo(glm::vec2 p, int frames) {
    auto& s = engine::Input::state();
    const glm::vec2 from = s.mousePosition;
    for (int i = 1; i <= frames; ++i) {
      s.mousePosition = from + (p - from) * (static_cast<float>(i) / frames);
      Frames(1);
    }
  }
  void Release() {
    auto& s = engine::Input::state();
    s.buttonHeld[0] = false;
    s.buttonUp[0] = true;
    Frames(1);
  }
  void Tap(glm::vec2 p) {
    Press(p);
    Release();
  }
  glm::vec2 CentreOf(engine::ui::Toggle* t) {
    return t->GetComponent<engine::ui::RectTransform>()->screenRect().centre();
  }
};

TEST(MenuSession, MeteorPickedFromTheMenuCarvesThePlanetAndMenuTapsNeverFire) {
  Session s;
  const float before = TotalDensity();
  ASSERT_GT(before, 0.0f);

  s.Tap(s.CentreOf(s.ui.WeaponToggle("Meteor")));
  ASSERT_EQ(WeaponController::_selectedWeapon, &s.meteor.rock);
  EXPECT_EQ(s.controller->ActiveWeaponCountInScene(), 0);

  // Taps on menu buttons with the meteor selected change menus but throw nothing.
  s.Tap(s.CentreOf(s.ui.CategoryToggle("Fields")));
  s.Frames(30);
  s.Tap(s.CentreOf(s.ui.CategoryToggle("Projectiles")));
  s.Frames(30);
  EXPECT_EQ(s.controller->ActiveWeaponCountInScene(), 0);
  EXPECT_EQ(WeaponController::_selectedWeapon, &s.meteor.rock);
  // The reopened row still shows the meteor as the weapon that is on.
  EXPECT_TRUE(s.ui.WeaponToggle("Meteor")->isOn());
  EXPECT_EQ(s.ui.WeaponToggle("Meteor")->GetComponent<engine::ui::Image>()->colour, ColourController::SelectedColour());

  // Drag across empty space towards the planets, and let go.
  const glm::vec2 centre = CameraControl::View().WorldToScreen(glm::vec3(0.0f));
  s.Press(centre + glm::vec2(-420.0f, 150.0f));
  s.MoveTo(centre + glm::vec2(-300.0f, 100.0f), 10);
  s.Release();
  EXPECT_EQ(s.controller->ActiveWeaponCountInScene(), 1);
  s.Frames(480);
  EXPECT_LT(TotalDensity(), before) << "the meteor carved a planet";
}

TEST(MenuSession, TheMenuFollowsSelectionsMadeByKeys) {
  Session s;
  WeaponController::SelectWeapon(&s.meteor.rock);
  s.Frames(1);
  EXPECT_TRUE(s.ui.WeaponToggle("Meteor")->isOn());
  EXPECT_EQ(s.ui.WeaponToggle("Meteor")->GetComponent<engine::ui::Image>()->colour, ColourController::SelectedColour());
  WeaponController::SelectWeapon(nullptr);
  s.Frames(1);
  EXPECT_FALSE(s.ui.WeaponToggle("Meteor")->isOn());
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
}

// The same session drawn on the GL device, saved at the aim drag and after the impact.
TEST(MenuSession, ScreenshotsOfTheAimAndTheImpact) {
  Session s(true);
  if (!s.ready) GTEST_SKIP() << "no GL context on this machine";
  s.Tap(s.CentreOf(s.ui.WeaponToggle("Meteor")));
  const glm::vec2 centre = CameraControl::View().WorldToScreen(glm::vec3(0.0f));
  s.Press(centre + glm::vec2(-420.0f, 150.0f));
  s.MoveTo(centre + glm::vec2(-250.0f, 60.0f), 10);
  s.h.engine->Step(1.0f / 60.0f);
  SaveBackBuffer(s.h, "session_aim_1280x720.png");
  s.Release();
  s.Frames(300);
  SaveBackBuffer(s.h, "session_impact_1280x720.png");
}

}  // namespace
