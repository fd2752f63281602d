// Scenarios, script commands and reports; the shipped test scenario run headless and on GL.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/codec/Json.h"
#include "engine/codec/Png.h"
#include "engine/core/Core.h"
#include "game/content/Planets.h"
#include "game/content/Report.h"
#include "game/content/Scenario.h"
#include "game/content/ScenarioSession.h"
#include "game/content/ScriptCommands.h"
#include "tests/engine/render/RenderHarness.h"

// Tests scenario parsing, script parsing and whole scenario runs. The parse tests feed inline JSON
// to the parsers and check which entries survive, what the warnings say and how bad numbers are
// bounded. The run tests hand the shipped scenario and script to RunScenario, then judge the
// result from outside: the headless test compares JSON reports, and the window test decodes PNG
// screenshots and counts pixels by colour around known world positions. Tests that need planet
// maps skip themselves when the generated content is absent, and the window test also skips
// without a GL context.
void PinLoadedLibraries();  // tests/engine/render/LeakSuppressions.cpp

namespace {
using engine::codec::Json;

const std::string kAssets = std::string(VC_SOURCE_DIR) + "/assets/scenarios/";

// One map file serves as the sign that the whole generated folder was built. Bodies whose map
// cannot be found are dropped by the parser, so tests that count bodies have to ask this first.
bool GeneratedContentExists() {
  return std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png");
}

Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// The pointer leads into the report passed in, so the report must outlive it. Null means no body
// has that name, and callers assert on that before they dereference.
const Json* FindBody(const Json& report, const std::string& name) {
  for (const Json& b : report["bodies"])
    if (b["name"] == name) return &b;
  return nullptr;
}

TEST(Scenario, ParsesBodiesAndLogsWhatItSkips) {
  const std::string text = R"({
    "name": "Mod", "background": [0.1, 0.2, 0.3], "camera": {"position": [5, 6], "size": 40},
    "bodies": [
      {"name": "A", "map": "rocky_128_map.png", "position": [1, 2], "scale": 0.5, "rotation": 30},
      {"name": "B", "map": "no_such_map.png"},
      {"map": "rocky_128_map.png"},
      {"name": "C", "map": "moon_64_map.png", "orbit": "A", "scale": -1},
      {"name": "D", "map": "moon_64_map.png", "orbit": "Nobody"}
    ]})";
  // The folder does not exist, so the maps of A and D can only be found in the generated content.
  auto r = ParseScenario(text, "/nonexistent");
  ASSERT_TRUE(r) << r.Error();
  const ScenarioData& d = r.Value();
  EXPECT_EQ(d.name, "Mod");
  EXPECT_FLOAT_EQ(d.background.b, 0.3f);
  EXPECT_EQ(d.cameraPosition, glm::vec2(5, 6));
  EXPECT_FLOAT_EQ(d.cameraSize, 40.0f);
  // The checks above need no map files and run on every machine; from here on, bodies are only
  // kept if their maps exist.
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  ASSERT_EQ(d.bodies.size(), 2u);  // B has no map, the third no name, C a scale below 0
  EXPECT_EQ(d.bodies[0].name, "A");
  EXPECT_EQ(d.bodies[0].position, glm::vec2(1, 2));
  EXPECT_FLOAT_EQ(d.bodies[0].rotation, 30.0f);
  EXPECT_EQ(d.bodies[1].name, "D");
  // An orbit around an unknown body costs D only the link, not its place in the scenario.
  EXPECT_TRUE(d.bodies[1].orbit.empty());
  // At least one warning for each of the three skipped bodies and one for D's dropped orbit.
  EXPECT_GE(d.warnings.size(), 4u);
  EXPECT_FALSE(ParseScenario("[]", "")) << "not an object";
  EXPECT_FALSE(ParseScenario("{\"name\": 1}", "")) << "no bodies";
  EXPECT_FALSE(LoadScenarioFile("/nonexistent/scenario.json"));
}

// Numbers that would stop the physics or grind it: the body is skipped or its value bounded,
// and the warning names the member.
TEST(Scenario, NumbersOutOfRangeAreRefusedOrBounded) {
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  // The members text is spliced into an otherwise valid body, kept says whether that body
  // survives, and warning is a piece of the first message expected.
  struct Case {
    const char* members;
    bool kept;
    const char* warning;
  };
  // 1e39 is beyond the largest float, about 3.4e38, so it would turn infinite on conversion. A
  // position that is no float falls back to the origin, while a finite one outside the field drops
  // the body.
  const Case cases[] = {
      {R"("position": [1e39, 0])", true, "\"position\" must be"},  // not a float: origin
      {R"("position": [5000, 0])", false, "outside the play field"},
      {R"("scale": 1e-20)", false, "\"scale\""},
      {R"("scale": 1e10)", false, "\"scale\""},
      {R"("rotation": 1e39)", true, "\"rotation\""},
      {R"("velocity": [1e9, 0])", true, "\"velocity\""},
      {R"("angularVelocity": -1e6)", true, "\"angularVelocity\""},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"bodies": [{"name": "A", "map": "moon_64_map.png", )") + c.members + "}]}";
    auto r = ParseScenario(text, "");
    ASSERT_TRUE(r) << c.members;
    const ScenarioData& d = r.Value();
    EXPECT_EQ(d.bodies.size(), c.kept ? 1u : 0u) << c.members;
    ASSERT_FALSE(d.warnings.empty()) << c.members;
    EXPECT_NE(d.warnings.front().find(c.warning), std::string::npos) << d.warnings.front();
    // Runs zero times for a refused body. For kept ones the limits are 100 on the length of the
    // velocity and 720 on the spin either way, so 1e9 and -1e6 must both have been cut down.
    for (const ScenarioBody& b : d.bodies) {
      EXPECT_TRUE(std::isfinite(b.rotation) && std::isfinite(b.position.x) && std::isfinite(b.velocity.x)) << c.members;
      EXPECT_LE(glm::length(b.velocity), 100.0f);
      EXPECT_LE(std::fabs(b.angularVelocity), 720.0f);
    }
  }
  // Bodies left at the origin pile up: the second on the spot is refused.
  auto pile = ParseScenario(R"({"bodies": [{"name": "A", "map": "moon_64_map.png"},
                                            {"name": "B", "map": "moon_64_map.png"}]})", "");
  ASSERT_TRUE(pile);
  ASSERT_EQ(pile.Value().bodies.size(), 1u);
  EXPECT_NE(pile.Value().warnings.back().find("on top of A"), std::string::npos);
}

TEST(Scenario, ShippedFileMatchesTheDefault) {
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  auto r = LoadScenarioFile(kAssets + "test.json");
  ASSERT_TRUE(r) << r.Error();
  const ScenarioData def = DefaultTestScenario();
  // Must stop the test on a mismatch, since the loop below indexes the loaded bodies by the
  // default's count.
  ASSERT_EQ(r.Value().bodies.size(), def.bodies.size());
  for (size_t i = 0; i < def.bodies.size(); ++i) {
    const ScenarioBody &a = r.Value().bodies[i], &b = def.bodies[i];
    EXPECT_EQ(a.name, b.name);
    // Only file names are compared, because the two sources may resolve their maps through
    // different folders.
    EXPECT_EQ(std::filesystem::path(a.map).filename(), std::filesystem::path(b.map).filename());
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.orbit, b.orbit);
    EXPECT_EQ(a.angularVelocity, b.angularVelocity);
  }
  EXPECT_TRUE(r.Value().warnings.empty());
}

TEST(ScriptCommandsTest, ParsesImpactsAndShattersOnly) {
  auto r = ParseScriptCommands(R"({"events": [
    {"frame": 50, "shatter": {"x": 3, "y": 4}},
    {"frame": 10, "impact": {"x": 1, "y": 2, "radius": 5, "intensity": 1}},
    {"frame": 12, "pointer": {"x": 1, "y": 2}},
    {"frame": 13, "impact": {"x": "left"}},
    {"impact": {"x": 1}},
    {"frame": 10, "impact": {"x": 7, "y": 8}}
  ]})");
  ASSERT_TRUE(r) << r.Error();
  const auto& c = r.Value();
  // Dropped are the pointer event, the impact whose x is text and the impact without a frame.
  ASSERT_EQ(c.size(), 3u);
  // The commands come back sorted by frame, so the shatter written first ends up last. The two
  // impacts of frame 10 keep the order they have in the file.
  EXPECT_EQ(c[0].frame, 10);
  EXPECT_EQ(c[0].position, glm::vec2(1, 2));
  EXPECT_EQ(c[1].position, glm::vec2(7, 8));
  // This impact's own event names no radius, yet it comes out with 5.
  EXPECT_FLOAT_EQ(c[1].radius, 5.0f);
  EXPECT_EQ(c[2].kind, ScriptCommand::Kind::Shatter);
  // A script without an event list is an error, not an empty script.
  EXPECT_FALSE(ParseScriptCommands("{}"));
  auto shipped = LoadScriptCommandsFile(kAssets + "test_script.json");
  ASSERT_TRUE(shipped) << shipped.Error();
  EXPECT_GT(shipped.Value().size(), 10u);
}

// The shipped scenario with its script: a crater on Terra, a piece cut off Rubble that drifts
// as its own body, and Vulcan shattered into pieces. Two runs report the same world.
TEST(ScenarioRun, ScriptedRunCarvesCutsAndShattersDeterministically) {
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  const std::string dir = std::string(VC_BINARY_DIR) + "/voxel_runs";
  std::filesystem::create_directories(dir);
  ScenarioRunOptions o;
  o.scenario = kAssets + "test.json";
  o.script = kAssets + "test_script.json";
  o.frames = 450;
  o.report = dir + "/report_a.json";
  ASSERT_EQ(RunScenario(o), 0);
  // Only the report path changes. Both runs share one process, so state left over from the first
  // would show up as a difference in the second.
  o.report = dir + "/report_b.json";
  ASSERT_EQ(RunScenario(o), 0);
  const Json a = ReadJson(dir + "/report_a.json"), b = ReadJson(dir + "/report_b.json");
  EXPECT_EQ(a["bodies"], b["bodies"]) << "the same script must give the same world";

  ASSERT_EQ(a["bodies"].size(), 7u);
  const Json* terra = FindBody(a, "Terra");
  ASSERT_NE(terra, nullptr);
  EXPECT_EQ((*terra)["grid"], Json::array({257, 257}));
  const Json* rubble = FindBody(a, "Rubble");
  ASSERT_NE(rubble, nullptr);
  EXPECT_GE((*rubble)["chunks"].size(), 2u) << "the cut should leave a piece of its own";
  const Json* vulcan = FindBody(a, "Vulcan");
  ASSERT_NE(vulcan, nullptr);
  EXPECT_GE((*vulcan)["chunks"].size(), 8u) << "the shatter should leave many pieces";
  int pieces = 0, circles = 0, shapes = 0;
  for (const Json& c : (*vulcan)["chunks"]) {
    // Layer 11 is the one shattered pieces are put on; whole chunks and cut pieces are on layer 3.
    if (c["layer"] == 11) ++pieces;
    EXPECT_GT(c["ownedPoints"].get<int>(), 15);
    EXPECT_GT(c["colliderCircles"].get<int>(), 0);
    EXPECT_GT(c["colliderShapes"].get<int>(), 0) << "every piece collides";
    circles += c["colliderCircles"].get<int>();
    shapes += c["colliderShapes"].get<int>();
  }
  EXPECT_GE(pieces, 8);
  // Compared over the sum of all pieces, so one small piece may miss the ratio. With 100 circles,
  // at most 49 shapes pass.
  EXPECT_LT(shapes * 2, circles) << "the pieces' outlines need far fewer shapes than a circle per surface cell";
}

// A screenshot of a scenario run, looked at in the scenario's world units.
struct Shot {
  engine::codec::Image image;
  glm::vec2 camera{0.0f};
  float size = 1.0f;  // half the view's height in world units

  // Uses EXPECT because ASSERT cannot return from a function with a result. A failed decode is
  // reported and yields a default image.
  static Shot Load(const std::string& path, glm::vec2 camera, float size) {
    std::ifstream in(path, std::ios::binary);
    const engine::codec::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = engine::codec::PngDecode(bytes);
    EXPECT_TRUE(image) << path << ": " << (image ? "" : image.Error());
    return {image ? image.Value() : engine::codec::Image{}, camera, size};
  }
  // Counts the pixels within `radius` world units of `centre` for which keep(pixel) holds.
  template <class Keep>
  int Count(glm::vec2 centre, float radius, Keep keep) const {
    // Pixels per world unit. The close-up below is 540 pixels high with size 24, which gives 540 /
    // 48 = 11.25.
    const float scale = static_cast<float>(image.height) / (2.0f * size);
    const glm::vec2 mid(static_cast<float>(image.width) / 2.0f, static_cast<float>(image.height) / 2.0f);
    // World y points up while image rows run down, hence the -1. In the close-up, (0, 56) seen
    // from (0, 45) lies 11 * 11.25 = 123.75 pixels above the middle row.
    const glm::vec2 at = mid + (centre - camera) * scale * glm::vec2(1.0f, -1.0f);
    const float r = radius * scale;
    int n = 0;
    // The box is clamped to the image, so parts of the circle outside the view are left out of the
    // count instead of being read.
    for (int y = std::max(0, static_cast<int>(at.y - r)); y < std::min(static_cast<int>(image.height), static_cast<int>(at.y + r)); ++y)
      for (int x = std::max(0, static_cast<int>(at.x - r)); x < std::min(static_cast<int>(image.width), static_cast<int>(at.x + r)); ++x)
        if (glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) - at) <= r &&
            keep(&image.rgba[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4]))
          ++n;
    return n;
  }
  // The half height is one size, and at 960 x 540 a corner lies about 2.04 sizes from the middle,
  // so a radius of 4 sizes takes in the whole picture.
  int Everywhere(const auto& keep) const { return Count(camera, 4.0f * size, keep); }
};

// The sky of the test scenario is near black; planets are lit well above it.
bool Lit(const uint8_t* p) { return p[0] > 40 || p[1] > 40 || p[2] > 50; }
// The sum is done in int, so a red of 250 compares as 270 and does not wrap.
bool Icy(const uint8_t* p) { return p[2] > 170 && p[2] > p[0] + 20; }
bool Molten(const uint8_t* p) { return p[0] > 180 && p[1] > 50 && p[1] < 180 && p[2] < 90; }

// What the offscreen window shows of the shipped scenario and script: the planets in their
// colours, Terra's crater from the first impacts, Vulcan broken into pieces by the shatter.
TEST(ScenarioRun, OffscreenWindowShowsThePlanets) {
  // The last argument keeps a driver already set in the environment. It has to come before the
  // probe, which is the first to ask for a context.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  {
    // The probe sits in a scope of its own so that it is gone before the run opens its window.
    RenderHarness probe;
    if (const std::string why = probe.OpenGL(16, 16); !why.empty()) GTEST_SKIP() << "no GL context on this machine: " << why;
  }
  const std::string dir = std::string(VC_BINARY_DIR) + "/voxel_shots";
  std::filesystem::create_directories(dir);
  ScenarioRunOptions o;
  o.scenario = kAssets + "test.json";
  o.script = kAssets + "test_script.json";
  o.headless = false;
  o.frames = 540;
  o.width = 960;
  o.height = 540;
  // Frames count from 0, so 539 is the last of 540.
  o.screenshotFrames = {1, 110, 400, 539};
  o.screenshotPrefix = dir + "/frame_";
  o.afterFrame = [](int frame) {
    if (frame == 0) PinLoadedLibraries();  // keeps driver stacks named for the leak checker
  };
  ASSERT_EQ(RunScenario(o), 0);
  const Json scenario = ReadJson(kAssets + "test.json");
  const glm::vec2 camera(scenario["camera"]["position"][0].get<float>(), scenario["camera"]["position"][1].get<float>());
  const float size = scenario["camera"]["size"].get<float>();
  const Shot first = Shot::Load(o.screenshotPrefix + "1.png", camera, size);
  const Shot last = Shot::Load(o.screenshotPrefix + "539.png", camera, size);
  for (int f : o.screenshotFrames) EXPECT_TRUE(std::filesystem::exists(o.screenshotPrefix + std::to_string(f) + ".png"));

  // Written out by hand to match test.json; a body moved there has to be moved here too.
  const glm::vec2 terra(0, 0), crater(0, 58), glacia(-175, 95), vulcan(165, -125);
  EXPECT_GT(first.Everywhere(Lit), 30000) << "seven planets in view";
  // The filter that accepts everything gives the disc's area in pixels, of which over nine tenths
  // must be lit.
  EXPECT_GT(first.Count(terra, 55.0f, Lit), first.Count(terra, 55.0f, [](const uint8_t*) { return true; }) * 9 / 10);
  EXPECT_GT(first.Count(glacia, 40.0f, Icy), 2000) << "the ice planet is pale blue";
  EXPECT_GT(first.Count(vulcan, 35.0f, Molten), 300) << "the molten planet glows orange";

  EXPECT_GT(first.Count(crater, 12.0f, Lit) - last.Count(crater, 12.0f, Lit), 40) << "Terra's crater is dark";
  EXPECT_LT(last.Count(vulcan, 40.0f, Lit), first.Count(vulcan, 40.0f, Lit) * 3 / 4) << "Vulcan is in pieces";
  EXPECT_GT(last.Count(glacia, 40.0f, Icy), first.Count(glacia, 40.0f, Icy) * 9 / 10) << "untouched planets stay";

  // Close up on Terra's crater: the same scenario with the camera moved in.
  Json close = ReadJson(kAssets + "test.json");
  // The view now spans y from 21 to 69, which holds both the crater and the ground beneath it.
  close["camera"] = {{"position", {0, 45}}, {"size", 24}};
  // The bodies' files keep their plain names: a scenario elsewhere still finds them in the
  // generated content, and may not name files outside its folder.
  std::ofstream(dir + "/close.json") << close.dump();
  // The stream above was a temporary, so the file is written and closed by now. The script and
  // window size carry over from the first run.
  o.scenario = dir + "/close.json";
  o.frames = 60;
  o.screenshotFrames = {59};
  o.screenshotPrefix = dir + "/close_";
  ASSERT_EQ(RunScenario(o), 0);
  const Shot zoomed = Shot::Load(o.screenshotPrefix + "59.png", {0, 45}, 24);
  const int craterArea = zoomed.Count(crater + glm::vec2(0.0f, -2.0f), 5.0f, [](const uint8_t*) { return true; });
  EXPECT_GT(zoomed.Count(crater + glm::vec2(0.0f, -2.0f), 5.0f, [](const uint8_t* p) { return !Lit(p); }), craterArea / 3)
      << "the crater is a hole down to the sky";
  // Not one dark pixel is allowed in a disc of 45 pixels' radius, so the hole must end well above
  // it.
  EXPECT_EQ(zoomed.Count({0, 33}, 4.0f, [](const uint8_t* p) { return !Lit(p); }), 0) << "below it the ground is whole";
}

}  // namespace
