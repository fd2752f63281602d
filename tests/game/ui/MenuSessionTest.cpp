// A scripted session through the real pieces: the player picks the meteor from the menu with
// the pointer, taps a menu button (which must not fire), then drags across space to throw it
// at the planet, which is carved.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/flow/UiBuild.h"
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

// Reads the 1280x720 back buffer and keeps it as a screenshot for people to look at.
engine::codec::Image Screenshot(RenderHarness& h, const std::string& name) {
  engine::codec::Image shot = h.ReadBackBuffer(1280, 720);
  EXPECT_TRUE(RenderHarness::SaveImage(shot, std::filesystem::path(VC_BINARY_DIR) / "screenshots" / name));
  return shot;
}

// A box in screen coordinates (origin bottom left, as the pointer sees them).
struct ScreenBox {
  glm::vec2 lo, hi;
  static ScreenBox Around(glm::vec2 a, glm::vec2 b, float margin) {
    return {glm::min(a, b) - glm::vec2(margin), glm::max(a, b) + glm::vec2(margin)};
  }
};

// Counts the pixels of a box for which keep(pixel in a, pixel in b) holds.
template <class Keep>
int CountPixels(const engine::codec::Image& a, const engine::codec::Image& b, ScreenBox box, Keep keep) {
  const int w = static_cast<int>(a.width), h = static_cast<int>(a.height);
  const int x0 = std::clamp(static_cast<int>(box.lo.x), 0, w), x1 = std::clamp(static_cast<int>(box.hi.x), 0, w);
  const int y0 = std::clamp(static_cast<int>(box.lo.y), 0, h), y1 = std::clamp(static_cast<int>(box.hi.y), 0, h);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t at = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      if (keep(&a.rgba[at], &b.rgba[at])) ++n;
    }
  return n;
}

bool Whitish(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
// The scenario's sky is near black; planets are lit well above it.
bool Dark(const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 50; }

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
    Quillon::UI::AddInterfaceBasics();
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

// The same session drawn on the GL device: the aim drag draws its arrows between the press and
// the pointer, and the meteor it launches carves a visible crater out of the planet it meets.
TEST(MenuSession, ScreenshotsOfTheAimAndTheImpact) {
  Session s(true);
  if (!s.ready) GTEST_SKIP() << "no GL context on this machine";
  s.Tap(s.CentreOf(s.ui.WeaponToggle("Meteor")));
  engine::SceneObject* target = s.h.engine->Find("Glacia");
  ASSERT_NE(target, nullptr);
  const CameraView view = CameraControl::View();
  const glm::vec2 targetAt = view.WorldToScreen(target->transform().position());
  const float targetRadius = 40.0f / view.orthographicSize * 360.0f;  // the 160-cell map at half scale
  const ScreenBox targetBox = ScreenBox::Around(targetAt, targetAt, targetRadius + 4.0f);
  const glm::vec2 centre = view.WorldToScreen(glm::vec3(0.0f));
  const glm::vec2 press = centre + glm::vec2(-420.0f, 150.0f), aim = centre + glm::vec2(-250.0f, 60.0f);
  const ScreenBox aimBox = ScreenBox::Around(press, aim, 24.0f);
  s.h.engine->Step(1.0f / 60.0f);
  const engine::codec::Image before = Screenshot(s.h, "session_before_1280x720.png");

  s.Press(press);
  s.MoveTo(aim, 10);
  s.h.engine->Step(1.0f / 60.0f);
  const engine::codec::Image aiming = Screenshot(s.h, "session_aim_1280x720.png");
  const int arrowPixels = CountPixels(before, aiming, aimBox, [](const uint8_t* a, const uint8_t* b) {
    return !Whitish(a) && Whitish(b);
  });
  EXPECT_GT(arrowPixels, 300) << "white aim arrows drawn along the drag";
  const int arrowsOutside = CountPixels(before, aiming, {{0.0f, 0.0f}, {1280.0f, 720.0f}}, [](const uint8_t* a, const uint8_t* b) {
    return !Whitish(a) && Whitish(b);
  }) - arrowPixels;
  EXPECT_LT(arrowsOutside, arrowPixels / 4) << "and nowhere else";

  s.Release();
  s.Frames(300);
  const engine::codec::Image impact = Screenshot(s.h, "session_impact_1280x720.png");
  EXPECT_LT(CountPixels(before, impact, aimBox, [](const uint8_t* a, const uint8_t* b) { return !Whitish(a) && Whitish(b); }),
            arrowPixels / 4)
      << "no arrows are left after the release";
  const int lit = CountPixels(before, before, targetBox, [](const uint8_t* a, const uint8_t*) { return !Dark(a); });
  EXPECT_GT(lit, 8000) << "the planet is drawn where its body is";
  const int carved = CountPixels(before, impact, targetBox, [](const uint8_t* a, const uint8_t* b) { return !Dark(a) && Dark(b); });
  EXPECT_GT(carved, 30) << "a crater where the meteor struck";
  EXPECT_LT(carved, lit / 4) << "but the planet is still there";
}

}  // namespace
