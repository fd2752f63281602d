/*
 * Runs engine::Application as a whole, both with a window on SDL's offscreen driver and headless
 * with the null device. The windowed tests set SDL_VIDEODRIVER before the Application is built,
 * because that is when the window opens, and skip if ok() is then false. Pictures are judged by
 * decoding the saved screenshot and sampling pixels; the headless tests look at frame counts, the
 * clock, the overlay's text or its outline count. Scenes are built after the Application and
 * before Run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/codec/Png.h"
#include "engine/core/Core.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TestBackground.h"

#include <SDL.h>

#include <functional>
#include <vector>

void PinLoadedLibraries();

namespace {

// A small test scene: a coloured background, a sprite and a vertex-coloured mesh.
void BuildDemoScene() {
  auto* camObject = engine::SceneObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<engine::Camera>();
  // Half the view's height, so 10 units are visible from top to bottom. In a 160 × 90 screenshot
  // that is 9 pixels per unit.
  cam->orthographicSize = 5.0f;
  cam->backgroundColour = {0.0f, 0.0f, 0.5f, 1.0f};

  auto tex = engine::Texture2D::Create(8, 8);
  tex->Fill(engine::colours::white);
  auto* s = engine::SceneObject::Create("sprite");
  s->transform().SetPosition({-3, 0, 0});
  auto* sr = s->AddComponent<engine::SpriteRenderer>();
  // 8 texels at 4 per unit make a sprite of 2 × 2 units, or 18 × 18 pixels in the 160 × 90
  // screenshot, so a sample at its centre is far from any edge.
  sr->sprite = engine::Sprite::Create(tex, {}, {0.5f, 0.5f}, 4.0f);
  sr->colour = {1.0f, 0.5f, 0.0f, 1.0f};

  auto mesh = engine::Mesh::Create();
  mesh->SetVertices({{0, -2, 0}, {4, -2, 0}, {2, 2, 0}});
  mesh->SetColours({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
  mesh->SetTriangles({0, 2, 1});
  auto* m = engine::SceneObject::Create("mesh");
  m->AddComponent<engine::MeshFilter>()->mesh = mesh;
  m->AddComponent<engine::MeshRenderer>();
}

// A file that cannot be opened gives an empty vector, so a screenshot that was not written comes
// to light when the caller decodes it.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Application, ScreenshotOfTheLastFrameOnTheOffscreenDriver) {
  // The final 0 leaves a driver already set in the environment alone, so the caller of the tests
  // can choose another.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const auto path = std::filesystem::temp_directory_path() / "vc_render_screenshot.png";
  // A picture left by an earlier run must not be able to pass for this one.
  std::filesystem::remove(path);
  // Kept in a named string because argv below holds a pointer into it.
  const std::string pathText = path.string();
  const char* argv[] = {"voidcarver", "--frames", "60", "--screenshot", pathText.c_str(), "--width", "160", "--height", "90"};
  engine::Application app(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
  if (!app.ok()) GTEST_SKIP() << "no window on this machine: " << app.error();
  PinLoadedLibraries();
  BuildDemoScene();
  int frames = 0;
  EXPECT_EQ(app.Run([&](engine::Application&) { ++frames; }), 0);
  EXPECT_EQ(frames, 60);

  auto image = engine::codec::PngDecode(ReadFile(path));
  ASSERT_TRUE(image.IsOk()) << image.Error();
  ASSERT_EQ(image.Value().width, 160u);
  ASSERT_EQ(image.Value().height, 90u);
  // Rows run from the top with four bytes per pixel, so pixel(2, 2) starts at byte (2 * 160 + 2) *
  // 4 = 1288.
  auto pixel = [&](int x, int yFromTop) { return &image.Value().rgba[(static_cast<size_t>(yFromTop) * 160 + x) * 4]; };
  // The background's blue is 0.5, and 0.5 * 255 = 127.5, which may round either way.
  EXPECT_NEAR(pixel(2, 2)[2], 128, 2) << "background";
  EXPECT_NEAR(pixel(2, 2)[0], 0, 2);
  // The sprite is centred 3 units left of the middle: 160 px over 17.8 units.
  const uint8_t* sprite = pixel(80 - 27, 45);
  EXPECT_EQ(sprite[0], 255);
  EXPECT_NEAR(sprite[1], 128, 2);
  std::filesystem::remove(path);
}

TEST(Application, TestBackgroundScreenshotAsTheGameBinaryTakesIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const auto path = std::filesystem::temp_directory_path() / "vc_render_background.png";
  std::filesystem::remove(path);
  engine::ApplicationOptions o;
  o.frames = 60;
  o.screenshot = path.string();
  o.width = 320;
  o.height = 180;
  {
    // RunTestBackground gives back only an exit code, which cannot tell a missing display from a
    // real failure. A throwaway Application finds that out first, and the enclosing scope destroys
    // it before the real run opens its own window.
    engine::ApplicationOptions probeOptions;
    probeOptions.frames = 0;
    engine::Application probe(probeOptions);
    if (!probe.ok()) GTEST_SKIP() << "no window on this machine: " << probe.error();
    PinLoadedLibraries();
  }
  ASSERT_EQ(engine::RunTestBackground(o), 0);
  auto image = engine::codec::PngDecode(ReadFile(path));
  ASSERT_TRUE(image.IsOk()) << image.Error();
  ASSERT_EQ(image.Value().width, 320u);
  const auto& px = image.Value().rgba;
  // Column 160 of row 90, the middle of the 320 × 180 picture.
  const uint8_t* centre = &px[(90 * 320 + 160) * 4];
  EXPECT_GT(centre[0], 200) << "the planet's hot centre";
  // Index 2 * 4 is the red byte of the third pixel in the top row.
  EXPECT_LT(px[2 * 4 + 0], 40) << "dark sky in the corner";
  std::filesystem::remove(path);
}

TEST(Application, FullscreenTogglesOnF11AndAltEnter) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::ApplicationOptions o;
  o.frames = 1;
  // Run is not called in this test; events go straight to the window's handler.
  engine::Application app(o);
  if (!app.ok()) GTEST_SKIP() << "no window on this machine: " << app.error();
  PinLoadedLibraries();
  engine::Window& w = *app.window();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  // The result says whether to quit, not whether the event was used: F11 switches the mode and
  // still gives false, while SDL_QUIT below gives true.
  EXPECT_FALSE(w.HandleEvent(e));
  EXPECT_TRUE(w.fullscreen());
  e.key.keysym.sym = SDLK_RETURN;
  // The event is reused, so the modifier set here stays until it is cleared for the plain Enter
  // case.
  e.key.keysym.mod = KMOD_LALT;
  w.HandleEvent(e);
  EXPECT_FALSE(w.fullscreen());
  e.key.keysym.mod = KMOD_NONE;
  w.HandleEvent(e);
  EXPECT_FALSE(w.fullscreen()) << "Enter alone does nothing";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(w.HandleEvent(quit));
}

TEST(Application, HeadlessRunsWithTheNullDeviceAndAFixedStep) {
  engine::ApplicationOptions o;
  o.headless = true;
  o.frames = 10;
  o.dt = 0.05f;
  engine::Application app(o);
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_TRUE(app.render().device().isNull());
  EXPECT_EQ(app.window(), nullptr);
  BuildDemoScene();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.framesRun(), 10u);
  // Ten frames of 0.05 s each, however long the run really took. The tolerance covers the rounding
  // of repeated float additions.
  EXPECT_NEAR(engine::Time::time(), 0.5f, 1e-4f);
}

TEST(Application, NoDisplayGivesAClearMessage) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied because the setenv call below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  engine::ApplicationOptions o;
  engine::Application app(o);
  // Put back before the first assertion, since a failing ASSERT leaves the test and later tests
  // would inherit the bogus driver. A variable that was not set is removed again, not set to an
  // empty string.
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  ASSERT_FALSE(app.ok());
  // rfind with position 0 matches only at the start, so the message must come first but may have
  // details after it.
  EXPECT_EQ(app.error().rfind(engine::Window::kNoDisplayMessage, 0), 0u) << app.error();
  testing::internal::CaptureStderr();
  // Run may be called on an Application that failed to start: it prints the error and returns 1.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no display: run with --headless"), std::string::npos);
}

TEST(Application, F3TogglesTheDebugOverlayFromScriptedInput) {
  const auto path = std::filesystem::temp_directory_path() / "vc_render_f3.json";
  std::ofstream(path) << R"({"events":[{"frame":1,"type":"keydown","key":"F3"},{"frame":2,"type":"keyup","key":"F3"},)"
                         R"({"frame":4,"type":"keydown","key":"F3"}]})";
  engine::ApplicationOptions o;
  o.headless = true;
  o.inputScript = path.string();
  engine::Application app(o);
  ASSERT_TRUE(app.ok()) << app.error();
  std::vector<bool> shown;
  app.Run([&](engine::Application& a) {
    shown.push_back(a.overlay().visible);
    // No frame count is set, so this ends the run, and no seventh callback may follow.
    if (shown.size() == 6) a.Quit();
  });
  // A change shows one entry after its event's frame number: the press at 1 turns entry 2 on and
  // the press at 4 turns entry 5 off. The release at 2 changes nothing.
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true, false}));
  std::filesystem::remove(path);
}

TEST(Application, OptionsParse) {
  const char* argv[] = {"voidcarver", "--headless", "--frames", "5", "--dt", "0.02", "--scenario", "--input", "in.json"};
  std::string error;
  auto o = engine::Application::ParseOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), error);
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.inputScript, "in.json");
  // An unrecognised option is collected here without raising an error, and parsing carries on with
  // the --input after it.
  EXPECT_EQ(o.unknown, std::vector<std::string>{"--scenario"});
  // An option that lacks its value sets the error text, which names the option.
  const char* bad[] = {"voidcarver", "--frames"};
  engine::Application::ParseOptions(2, const_cast<char**>(bad), error);
  EXPECT_NE(error.find("--frames"), std::string::npos);
}

TEST(Application, DebugOverlayShowsCountsAndColliderOutlines) {
  engine::ApplicationOptions o;
  o.headless = true;
  o.frames = 2;
  engine::Application app(o);
  BuildDemoScene();
  app.overlay().shapeSource = [](engine::DebugShapes& shapes) {
    shapes.circles.push_back({{0.0f, 0.0f}, 1.0f, 0.0f, engine::DebugShapes::Kind::Dynamic});
  };
  app.overlay().visible = true;
  app.Run();
  // The camera, the sprite and the mesh of the demo scene.
  EXPECT_NE(app.overlay().text().find("OBJECTS 3"), std::string::npos) << app.overlay().text();
  EXPECT_NE(app.overlay().text().find("FPS"), std::string::npos);
  // The sprite and the mesh account for two draws, so the bound is met only if the overlay adds
  // its own.
  EXPECT_GT(app.render().lastFrame().drawCalls, 3u) << "outline and text draws";
}

// Outlines of colliders the camera does not see cost nothing, and all outlines are one draw.
TEST(Application, DebugOverlayOutlinesOnlyWhatIsOnScreen) {
  using Kind = engine::DebugShapes::Kind;
  struct Case {
    const char* what;
    std::function<void(engine::DebugShapes&)> add;
  };
  const std::vector<Case> offScreen = {
      {"a circle far right", [](engine::DebugShapes& s) { s.circles.push_back({{500.0f, 0.0f}, 2.0f, 0.0f, Kind::Dynamic}); }},
      {"a circle far below", [](engine::DebugShapes& s) { s.circles.push_back({{0.0f, -90.0f}, 3.0f, 0.0f, Kind::Static}); }},
      {"a polygon beyond the left edge",
       [](engine::DebugShapes& s) {
         // A polygon stores the index of its first vertex and a count, so this entry has to be
         // pushed while vertices.size() is still that index, before the vertices are appended.
         s.polygons.push_back({static_cast<uint32_t>(s.vertices.size()), 3, Kind::Static});
         s.vertices.insert(s.vertices.end(), {{-40.0f, 0.0f}, {-38.0f, 0.0f}, {-39.0f, 2.0f}});
       }},
      {"a line above", [](engine::DebugShapes& s) { s.lines.push_back({{-5.0f, 30.0f}, {5.0f, 31.0f}, Kind::Trigger}); }},
  };
  // Runs a fresh headless Application with two shapes in view plus whatever extra adds, and
  // returns how many quads the outlines took. Everything is rebuilt on each call, so the counts
  // can be compared.
  auto outlines = [](const std::function<void(engine::DebugShapes&)>& extra) {
    engine::ApplicationOptions o;
    o.headless = true;
    o.frames = 2;
    engine::Application app(o);
    BuildDemoScene();  // the camera sees 5 units up and down around the origin
    // Capturing extra by reference works because Run finishes before this lambda returns.
    app.overlay().shapeSource = [&extra](engine::DebugShapes& shapes) {
      shapes.circles.push_back({{0.0f, 0.0f}, 1.0f, 0.0f, Kind::Dynamic});
      shapes.lines.push_back({{-20.0f, 0.0f}, {20.0f, 1.0f}, Kind::Static});  // crosses the view
      if (extra) extra(shapes);
    };
    app.overlay().visible = true;
    app.Run();
    return app.overlay().lastOutlineQuads();
  };
  // nullptr becomes an empty std::function, which the check on extra skips, leaving the two shapes
  // in view as the baseline.
  const uint32_t base = outlines(nullptr);
  EXPECT_GT(base, 6u) << "the circle's sides, its spoke and the crossing line";
  // Equality is the point: a shape out of view must not add even one quad.
  for (const Case& c : offScreen) EXPECT_EQ(outlines(c.add), base) << c.what;
  EXPECT_GT(outlines([](engine::DebugShapes& s) { s.circles.push_back({{3.0f, 2.0f}, 0.5f, 0.0f, Kind::Sleeping}); }),
            base)
      << "a circle in view is drawn";
}

}  // namespace
