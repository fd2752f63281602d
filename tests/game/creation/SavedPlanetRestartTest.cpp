// A saved planet outlives the game: a player paints a planet in the creator, saves it into slot
// 1 (the second) through the save menu, switches to another scenario and back and loads it,
// then quits. A second run of the game on the same store ($VOIDCARVER_PREFS, a new process)
// shows the slot's preview on both menus and loads the same planet: the same density grid and
// the same colours. The help read in the first run stays closed in the second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/ScenarioList.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::SceneManagement;

constexpr const char* kExpectEnv = "VC_RESTART_EXPECT";

// What the first run saw of its planet, for the second run to compare.
struct SavedLook {
  double densitySum = 0.0;
  std::uint64_t densityHash = 0;
  float colour[4] = {0, 0, 0, 0};

  void Write(const std::string& path) const {
    std::ofstream out(path);
    out.precision(17);
    out << densitySum << " " << densityHash << " " << colour[0] << " " << colour[1] << " " << colour[2] << " " << colour[3];
  }
  static SavedLook Read(const std::string& path) {
    SavedLook s;
    std::ifstream in(path);
    in >> s.densitySum >> s.densityHash >> s.colour[0] >> s.colour[1] >> s.colour[2] >> s.colour[3];
    return s;
  }
};

struct RestartedGame : ::testing::Test {
  void SecondRunLoadsTheSavedPlanet(const char* expectPath);
  std::unique_ptr<engine::Application> app;

  // Opens the store the way the game does when $VOIDCARVER_PREFS names one.
  void Start() {
    ASSERT_NE(std::getenv("VOIDCARVER_PREFS"), nullptr);
    ASSERT_TRUE(engine::Preferences::OpenShared(std::string()));
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = 1.0f / 60.0f;
    app = std::make_unique<engine::Application>(o);
    ASSERT_TRUE(app->ok()) << app->error();
    GameSceneOptions scenes;
    scenes.scenarioFile = std::string(VC_SOURCE_DIR) + "/assets/scenarios/paint_planet.json";
    Quillon::Core::StartGame(*app, scenes, SceneName::Game);
    Frames(120);
    ASSERT_EQ(GameSceneController::ActiveSceneName(), "PaintPlanet");
  }
  void TearDown() override {
    Quillon::Weapons::WeaponController::SelectWeapon(nullptr);
    app.reset();
    engine::Preferences::CloseShared();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->engine().Step(1.0f / 60.0f);
  }
  void Run(const std::string& events, int frames) {
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [)" + events + "]}", error)) << error;
    app->input().SetScript(std::move(script));
    Frames(frames);
  }
  static std::string Event(int frame, const char* type, glm::vec2 p) {
    std::ostringstream s;
    s << R"({"frame": )" << frame << R"(, "type": ")" << type << R"(", "x": )" << p.x << R"(, "y": )" << p.y;
    if (std::string(type) != "move") s << R"(, "button": 0)";
    s << "}";
    return s.str();
  }
  static glm::vec2 Screen(glm::vec2 world) {
    const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    return {s.x, s.y};
  }
  void Click(const std::string& name) {
    engine::SceneObject* o = app->engine().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const glm::vec2 p = rt->LocalToScreenPoint(rt->rect().centre());
    Run(Event(0, "move", p) + "," + Event(1, "down", p) + "," + Event(2, "up", p), 4);
  }
  void Drag(std::initializer_list<glm::vec2> path, int passes) {
    const glm::vec2 first = Screen(*path.begin());
    std::string e = Event(0, "move", first) + "," + Event(1, "down", first);
    int f = 2;
    for (int k = 0; k < passes; ++k)
      for (glm::vec2 w : path) e += "," + Event(f++, "move", Screen(w));
    e += "," + Event(f++, "up", Screen(*(path.end() - 1)));
    Run(e, f + 2);
  }
  // Closed menus included: the previews are on their buttons whether they are open or not.
  engine::SceneObject* FindAny(const std::string& name) {
    std::vector<engine::SceneObject*> all;
    app->engine().GetAllObjects(all);
    for (engine::SceneObject* o : all)
      if (o->name() == name) return o;
    return nullptr;
  }
  void ExpectPreviewOn(const std::string& button) {
    engine::SceneObject* o = FindAny(button);
    ASSERT_NE(o, nullptr) << button;
    const auto* raw = o->GetComponentInChildren<engine::ui::RawImage>(true);
    ASSERT_NE(raw, nullptr) << button;
    ASSERT_TRUE(raw->texture) << button << " shows no preview";
    EXPECT_EQ(raw->texture->width, 128) << button;
    EXPECT_EQ(raw->texture->height, 128) << button;
    EXPECT_EQ(raw->colour.a, 1.0f) << button;
    // Its caption has the slot's number, filled in while the menu was closed.
    const auto* caption = o->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(caption, nullptr) << button;
    EXPECT_EQ(caption->text.find("{slot}"), std::string::npos) << caption->text;
    EXPECT_NE(caption->text.find('2'), std::string::npos) << caption->text;
  }
  static SavedLook Look() {
    const PaintPlanet* planet = CreationController::currentCustomPlanet.get();
    SavedLook s;
    if (!planet) return s;
    std::uint64_t h = 1469598103934665603ull;
    for (float d : planet->canvas.grid.density) {
      s.densitySum += d;
      std::uint32_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    s.densityHash = h;
    const glm::vec4 c = planet->canvas.planetColour.GetPixel(128, 128);
    for (int i = 0; i < 4; ++i) s.colour[i] = c[i];
    return s;
  }
  static void ExpectSame(const SavedLook& got, const SavedLook& want, const char* when) {
    EXPECT_EQ(got.densitySum, want.densitySum) << when;
    EXPECT_EQ(got.densityHash, want.densityHash) << when;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.colour[i], want.colour[i], 0.5f / 255.0f) << when << " colour " << i;
  }
};

// The second run, in a process of its own started by the test below, which runs this instead
// when it finds what the first run left.
void RestartedGame::SecondRunLoadsTheSavedPlanet(const char* expectPath) {
  const SavedLook want = SavedLook::Read(expectPath);
  Start();
  engine::SceneObject* help = FindAny("HelpPage0");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->activeInHierarchy()) << "the help was read in the first run";
  ExpectPreviewOn("SaveSlot1");
  ExpectPreviewOn("LoadSlot1");
  const SavedLook fresh = Look();
  EXPECT_NE(fresh.densityHash, want.densityHash) << "a new run starts with an empty drawing";
  Click("Load");
  Click("LoadSlot1");
  ExpectSame(Look(), want, "after the restart");
}

TEST_F(RestartedGame, PaintSaveSwitchLoadAndRestart) {
  if (const char* expectPath = std::getenv(kExpectEnv)) {
    SecondRunLoadsTheSavedPlanet(expectPath);
    return;
  }
  const std::string store = ::testing::TempDir() + "vc_restart_" + std::to_string(::getpid()) + ".db";
  const std::string expect = store + ".expect";
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((store + suffix).c_str());
  ::setenv("VOIDCARVER_PREFS", store.c_str(), 1);
  Start();

  const SavedLook empty = Look();
  for (const char* next : {"HelpNext0", "HelpNext1", "HelpNext2"}) Click(next);
  Click("BuildAdd");
  Drag({{-30, 20}, {0, 30}, {30, 20}, {35, -5}, {20, -30}, {-10, -35}, {-35, -10}, {0, 0}, {15, 5}, {-20, -15}}, 3);
  Click("Swatch");
  Click("Preset4");
  Click("Swatch");
  Click("ColourAdd");
  Drag({{0, 0}, {3, 0}}, 10);
  const SavedLook painted = Look();
  ASSERT_GT(painted.densitySum, empty.densitySum + 1000.0) << "something was built";
  ASSERT_NE(painted.colour[0], painted.colour[2]) << "and coloured";

  Click("Save");
  Click("SaveSlot1");
  EXPECT_FALSE(FindAny("SaveMenu")->activeSelf()) << "a saved planet closes the menu";
  ExpectPreviewOn("SaveSlot1");
  ExpectPreviewOn("LoadSlot1");

  // Another scenario and back: a fresh drawing, then the slot brings the planet back.
  const ScenarioEntry* other = nullptr;
  for (const ScenarioEntry& s : ShippedScenarios())
    if (s.data.name != "PaintPlanet" && !other) other = &s;
  ASSERT_NE(other, nullptr);
  for (const std::string& name : {other->data.name, std::string("PaintPlanet")}) {
    Click("ScenariosButton");
    Click("Select " + name);
    Frames(3);
    ASSERT_EQ(GameSceneController::ActiveSceneName(), name);
  }
  ASSERT_NE(Look().densityHash, painted.densityHash) << "the creator opens on an empty drawing";
  Click("Load");
  Click("LoadSlot1");
  ExpectSame(Look(), painted, "after switching scenarios");
  painted.Write(expect);
  app.reset();
  engine::Preferences::CloseShared();

  // The game again, in a new process on the same store.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv(kExpectEnv, expect.c_str(), 1);
    const std::string filter = "--gtest_filter=RestartedGame.PaintSaveSwitchLoadAndRestart";
    char* argv[] = {const_cast<char*>("test_creation_restart"), const_cast<char*>(filter.c_str()), nullptr};
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second run failed (its output is above)";
  for (const char* suffix : {"", "-wal", "-shm", ".expect"}) ::unlink((store + suffix).c_str());
}

}  // namespace
