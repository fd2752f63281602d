// Piloting through the real game screen: a tap takes over a small craft (a body on the ship
// layer flown by Player, standing in for a ship), the stick appears, and keys, the pointer on
// the stick and a gamepad steer it; the leave button hands it back. Drawn on GL, the stick is
// kept as screenshots at desktop and phone sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Planets.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/input/CameraControl.h"
#include "game/input/Joystick.h"
#include "game/input/Player.h"
#include "game/input/UIShootButton.h"
#include "game/ui/UIHideElements.h"
#include "game/weapons/WeaponController.h"

void PinLoadedLibraries();

namespace {

using engine::SceneObject;
using Quillon::Weapons::WeaponController;
constexpr float kDt = 1.0f / 60.0f;

// What makes the craft a ship to the take-over: a hull that shrugs off hits.
struct PracticeHull : Quillon::Damage::ShipHull {
  void ImpactShip(glm::vec2, float) override {}
};

// A dart that points along its nose, drawn so the screenshots show what is being flown.
SceneObject* AddCraft(glm::vec2 at) {
  SceneObject* o = SceneObject::Create("PracticeCraft");
  o->SetLayer(Layers::Ship);
  o->transform().SetPosition(glm::vec3(at, 0.0f));
  auto* body = o->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0.0f);
  body->SetMass(1.0f);
  o->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices({{3.5f, 0.0f, 0.0f}, {-2.5f, 2.2f, 0.0f}, {-1.2f, 0.0f, 0.0f}, {-2.5f, -2.2f, 0.0f}});
  mesh->SetUVs({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
  mesh->SetColours(std::vector<glm::vec4>(4, glm::vec4(1.0f)));
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  o->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto material = engine::Material::Create("unlit");
  material->SetColour(engine::Colour{0.95f, 0.75f, 0.3f, 1.0f});
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  o->AddComponent<PracticeHull>();
  auto* player = o->AddComponent<Player>();
  player->shootPoints = {{3.5f, 0.0f, 0.0f}};
  return o;
}

struct PilotSession : ::testing::Test {
  std::unique_ptr<engine::Application> app;
  SceneObject* craft = nullptr;
  glm::vec2 craftAt{0.0f};

  void TearDown() override {
    app.reset();
    engine::Input::Reset();  // pads and keys are global: the next test starts with none
    engine::Preferences::CloseShared();
  }
  // False when this machine cannot give what was asked for.
  bool Launch(bool gl, int width = 1280, int height = 720) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png")) return false;
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::ApplicationOptions o;
    o.headless = !gl;
    o.hiddenWindow = true;
    o.vsync = false;
    o.dt = kDt;
    o.width = width;
    o.height = height;
    app = std::make_unique<engine::Application>(o);
    if (!app->ok()) return false;
    if (gl) PinLoadedLibraries();
    Quillon::Core::StartGame(*app, {}, Quillon::SceneManagement::SceneName::Game);
    // Nothing of the warm-up is looked at: it runs without drawing, which on a software
    // renderer is most of a frame.
    app->engine().SetRenderingEnabled(false);
    Frames(120);  // the cover lifts and the opening scenario settles
    // The player zooms out with the wheel until open space shows around the planet.
    std::string wheel;
    for (int i = 0; i < 8; ++i)
      wheel += std::string(i ? ", " : "") + R"({"frame": )" + std::to_string(i * 3) + R"(, "type": "wheel", "steps": -1})";
    Script(wheel);
    Frames(150);
    // Open space in the upper half of the view, clear of the bodies and of the controls.
    const CameraView view = CameraControl::View();
    for (glm::vec2 v : {glm::vec2(0.3f, 0.62f), glm::vec2(0.7f, 0.62f), glm::vec2(0.5f, 0.7f), glm::vec2(0.2f, 0.5f),
                        glm::vec2(0.8f, 0.5f)}) {
      const glm::vec2 at(view.ScreenToWorld(v * glm::vec2(width, height)));
      if (engine::Physics2D::OverlapCircle(at, 8.0f, engine::Physics2D::AllLayers)) continue;
      // A planet collides along its surface only: inside, every way out meets the same body.
      int walls = 0;
      const SceneObject* first = nullptr;
      for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
        const auto hit = engine::Physics2D::Raycast(at, d, 400.0f, static_cast<int>(Layers::Mask(Layers::Voxel)));
        if (!hit) break;
        const SceneObject* body = hit.sceneObject();
        if (first && body != first) break;
        first = body;
        ++walls;
      }
      if (walls == 4) continue;
      craftAt = at;
      craft = AddCraft(at);
      break;
    }
    app->engine().SetRenderingEnabled(true);
    Frames(2);
    if (!craft) ADD_FAILURE() << "no open space in view for the craft";
    return craft != nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      app->engine().Step(kDt);
      if (app->window()) app->window()->Present();
    }
  }
  void Script(const std::string& events) {
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [)" + events + "]}", error)) << error;
    app->input().SetScript(std::move(script));
  }
  static std::string At(glm::vec2 p) { return R"("x": )" + std::to_string(p.x) + R"(, "y": )" + std::to_string(p.y); }
  glm::vec2 CentreOf(const char* name) {
    SceneObject* o = app->engine().Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    return rt->LocalToScreenPoint(rt->rect().centre());
  }
  void Click(glm::vec2 p) {
    Script(R"({"frame": 0, "type": "move", )" + At(p) + R"(}, {"frame": 1, "type": "down", "button": 0},
              {"frame": 2, "type": "up", "button": 0})");
    Frames(4);
  }
  void TakeOver() {
    Click(CameraControl::View().WorldToScreen(glm::vec3(craftAt, 0.0f)));
    ASSERT_EQ(WeaponController::_aiShip.get(), craft) << "the tap took the craft over";
  }
  float StickAlpha() { return app->engine().Find("PilotControls")->GetComponent<engine::ui::CanvasGroup>()->alpha; }
  // Drags the stick from its centre by `offset` screen pixels over `steps` frames and holds.
  void DragStick(glm::vec2 offset, int steps, const std::string& extra = "") {
    const glm::vec2 c = CentreOf("Joystick");
    std::string e = R"({"frame": 0, "type": "move", )" + At(c) + R"(}, {"frame": 1, "type": "down", "button": 0})";
    for (int i = 1; i <= steps; ++i)
      e += R"(, {"frame": )" + std::to_string(1 + i) + R"(, "type": "move", )" +
           At(c + offset * (static_cast<float>(i) / static_cast<float>(steps))) + "}";
    Script(e + extra);
    Frames(steps + 3);
  }
};

TEST(StickRules, KeysPushFullyUpAndLeftWinAndShiftCaps) {
  struct Case {
    bool up, down, left, right;
    glm::vec2 expected;
  };
  const float d = std::sqrt(2.0f);
  const Case cases[] = {
      {false, false, false, false, {0, 0}}, {true, false, false, false, {0, 2}},  {false, true, false, false, {0, -2}},
      {false, false, true, false, {-2, 0}}, {false, false, false, true, {2, 0}},  {true, true, false, false, {0, 2}},
      {false, false, true, true, {-2, 0}},  {true, false, false, true, {d, d}},   {true, true, true, true, {-d, d}},
  };
  for (const Case& c : cases) {
    const glm::vec2 m = Joystick::KeyboardAmount(c.up, c.down, c.left, c.right);
    EXPECT_NEAR(m.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(m.y, c.expected.y, 1e-6f);
  }
  EXPECT_NEAR(glm::length(Joystick::CapForShift({d, d}, true)), 1.9f, 1e-6f);
  EXPECT_EQ(Joystick::CapForShift({1.0f, 0.5f}, true), glm::vec2(1.0f, 0.5f));  // below the cap
  EXPECT_EQ(Joystick::CapForShift({2.0f, 0.0f}, false), glm::vec2(2.0f, 0.0f));
}

TEST_F(PilotSession, TakeOverShowsTheStickAndKeysPointerAndPadSteerTheCraft) {
  if (!Launch(false)) GTEST_SKIP() << "no generated content or no application here";
  EXPECT_EQ(StickAlpha(), 0.0f) << "hidden until something is piloted";
  TakeOver();
  Frames(60);
  EXPECT_EQ(StickAlpha(), 1.0f);
  ASSERT_TRUE(Joystick::instance()->_secondaryBtn);
  EXPECT_FALSE(Joystick::instance()->_secondaryBtn->activeSelf()) << "an AI ship has no second weapon";
  auto* hide = Quillon::UI::UIHideElements::instance();
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->_targetLayout, Quillon::UI::UIHideElements::UILayout::Hide) << "the rest of the screen makes way";
  EXPECT_EQ(hide->_uiHideButton->alpha, 0.0f);

  // Keys: W pushes up fully; the craft turns to face up and speeds along its nose.
  const glm::vec2 start(craft->transform().position());
  Script(R"({"frame": 0, "type": "keydown", "key": "W"})");
  Frames(90);
  EXPECT_EQ(Joystick::MoveAmount, glm::vec2(0.0f, 2.0f));
  EXPECT_GT(craft->transform().right().y, 0.9f) << "turned to the stick";
  EXPECT_GT(craft->transform().position().y - start.y, 5.0f) << "and flew that way";
  // D as well: a diagonal on the circle; Shift caps it at 1.9.
  Script(R"({"frame": 0, "type": "keydown", "key": "D"})");
  Frames(2);
  EXPECT_NEAR(glm::length(Joystick::MoveAmount), 2.0f, 1e-5f);
  EXPECT_GT(Joystick::MoveAmount.x, 1.4f);
  Script(R"({"frame": 0, "type": "keydown", "key": "LeftShift"})");
  Frames(2);
  EXPECT_NEAR(glm::length(Joystick::MoveAmount), 1.9f, 1e-5f);
  Script(R"({"frame": 0, "type": "keyup", "key": "W"}, {"frame": 0, "type": "keyup", "key": "D"},
            {"frame": 0, "type": "keyup", "key": "LeftShift"})");
  Frames(1);
  EXPECT_EQ(Joystick::MoveAmount, glm::vec2(0.0f)) << "at rest the frame the keys are let go";

  // The pointer on the stick: dragged past its range it reads full length; with Shift 1.9;
  // released, zero at once.
  DragStick({400.0f, 0.0f}, 8);
  EXPECT_TRUE(Joystick::UpdateJoystick);
  EXPECT_NEAR(Joystick::MoveAmount.x, 2.0f, 1e-4f);
  EXPECT_NEAR(Joystick::MoveAmount.y, 0.0f, 1e-4f);
  Script(R"({"frame": 0, "type": "keydown", "key": "RightShift"})");
  Frames(1);
  EXPECT_NEAR(glm::length(Joystick::MoveAmount), 1.9f, 1e-4f);
  const float spinBefore = craft->GetComponent<engine::Rigidbody2D>()->rotation();
  Script(R"({"frame": 0, "type": "keyup", "key": "RightShift"}, {"frame": 0, "type": "up", "button": 0})");
  Frames(1);
  EXPECT_FALSE(Joystick::UpdateJoystick);
  EXPECT_EQ(Joystick::MoveAmount, glm::vec2(0.0f));
  Frames(30);
  EXPECT_NEAR(craft->GetComponent<engine::Rigidbody2D>()->rotation(), spinBefore, 1.0f)
      << "no more turning once let go";
  // Straight down past the rim: clamped to full length.
  DragStick({0.0f, -130.0f}, 6);
  EXPECT_NEAR(Joystick::MoveAmount.y, -2.0f, 1e-4f);
  Script(R"({"frame": 0, "type": "up", "button": 0})");
  Frames(2);

  // The gamepad's left stick, with its dead zone.
  Script(R"({"frame": 0, "type": "padadd", "pad": 7}, {"frame": 1, "type": "padaxis", "pad": 7, "axis": "LeftX", "value": 1},
            {"frame": 3, "type": "padaxis", "pad": 7, "axis": "LeftX", "value": 0.1})");
  Frames(3);
  EXPECT_NEAR(Joystick::MoveAmount.x, 2.0f, 1e-4f);
  Frames(2);
  EXPECT_EQ(Joystick::MoveAmount, glm::vec2(0.0f)) << "a resting stick inside the dead zone";

  // The fire button holds the trigger of the piloted weapon; so does the pad's right trigger.
  const glm::vec2 fire = CentreOf("ShootPrimary");

  Script(R"({"frame": 0, "type": "move", )" + At(fire) + R"(}, {"frame": 1, "type": "down", "button": 0})");
  Frames(3);
  EXPECT_TRUE(WeaponController::_joystickIsDown);
  Script(R"({"frame": 0, "type": "up", "button": 0})");
  Frames(2);
  EXPECT_FALSE(WeaponController::_joystickIsDown);
  Script(R"({"frame": 0, "type": "padaxis", "pad": 7, "axis": "RightTrigger", "value": 0.9})");
  Frames(2);
  EXPECT_TRUE(WeaponController::_joystickIsDown);
  Script(R"({"frame": 0, "type": "padremove", "pad": 7})");
  Frames(2);
  EXPECT_FALSE(WeaponController::_joystickIsDown) << "unplugging lets go of the trigger";

  // Handing the craft back hides the stick and brings the hide button back.
  Click(CentreOf("LeaveShipButton"));
  EXPECT_FALSE(WeaponController::_aiShip);
  EXPECT_EQ(StickAlpha(), 0.0f);
  EXPECT_EQ(hide->_uiHideButton->alpha, 1.0f);
}

// The stick drawn at desktop and phone sizes, pushed up and to the right.
TEST_F(PilotSession, ScreenshotsOfTheStickAtDesktopAndPhoneSizes) {
  const std::filesystem::path dir = std::filesystem::path(VC_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1080, 2340)}) {
    if (!Launch(true, size.x, size.y)) GTEST_SKIP() << "no GL window or generated content here";
    TakeOver();
    Frames(90);  // the camera closes in on the craft and the controls fade
    DragStick({60.0f, 45.0f}, 6);
    Frames(20);
    const std::string name = "pilot_stick_" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png";
    EXPECT_TRUE(app->SaveScreenshot((dir / name).string()));
    EXPECT_GT(Joystick::MoveAmount.x, 0.5f);
    Script(R"({"frame": 0, "type": "up", "button": 0})");
    Frames(2);
    TearDown();
  }
}

}  // namespace
