/*
 * Passes argument lists to ParseCommandLine and checks the fields it fills and the errors it
 * collects. Bad input does not stop parsing with an exception; it becomes entries in the errors
 * list of the returned object. A scenario path that cannot be read gets through parsing and is
 * reported by CheckCommandLineFiles, which runs afterwards on the parsed result.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/flow/CommandLine.h"
#include "tests/engine/codec/SpecialPaths.h"

namespace {

using Quillon::Core::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
  auto c = ParseCommandLine({"--headless", "--frames", "100", "--dt", "0.02", "--scenario", "a.json", "--script",
                             "s.json", "--report", "r.json", "--screenshot", "out.png", "--timings", "t.csv",
                             "--record", "replay.json"});
  EXPECT_TRUE(c.errors.empty());
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 100);
  EXPECT_FLOAT_EQ(c.dt, 0.02f);
  EXPECT_EQ(c.scenario, "a.json");
  EXPECT_EQ(c.script, "s.json");
  EXPECT_EQ(c.report, "r.json");
  EXPECT_EQ(c.screenshot, "out.png");
  EXPECT_EQ(c.timings, "t.csv");
  EXPECT_EQ(c.record, "replay.json");
  EXPECT_FALSE(c.sizeGiven) << "a replay's own window size applies";
}

TEST(CommandLine, WindowAndStartOptions) {
  auto c = ParseCommandLine({"--width", "640", "--height", "360", "--no-vsync", "--fullscreen", "--start", "game",
                             "--input", "i.json"});
  EXPECT_TRUE(c.errors.empty());
  EXPECT_EQ(c.width, 640);
  EXPECT_EQ(c.height, 360);
  EXPECT_TRUE(c.sizeGiven);
  EXPECT_FALSE(c.vsync);
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.start, "game");
  // --input fills the same field as --script.
  EXPECT_EQ(c.script, "i.json");
  // Each pair breaks one rule and must give exactly one error, so a refused value is not reported
  // a second time as an option of its own.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--width", "100"}, {"--height", "9000"}, {"--width", "wide"}, {"--start", "credits"}})
    EXPECT_EQ(ParseCommandLine(args).errors.size(), 1u) << args[0] << " " << args[1];
  // An unknown option's value is not taken for a second unknown option.
  EXPECT_EQ(ParseCommandLine({"--zoom", "3", "--headless"}).errors.size(), 1u);
}

TEST(CommandLine, RejectsBadValues) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--frames", "-3"}, {"--frames", "12x"}, {"--frames"}, {"--dt", "0"}, {"--dt", "nan"}, {"--timings"}, {"--record"}, {"--bogus"},
           // Steps the engine would clamp or never advance with, and ones past the float range.
           {"--dt", "0.34"}, {"--dt", "1"}, {"--dt", "1e-40"}, {"--dt", "1e-50"}, {"--dt", "-0.02"},
           {"--dt", "1e300"}, {"--dt", "inf"}}) {
    // Some lists hold an option with its value missing, so args[1] is read only when it exists.
    EXPECT_FALSE(ParseCommandLine(args).errors.empty()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
  // 0.333 passes where 0.34 fails, and 1e-6 is tiny but still a normal float, unlike 1e-40.
  for (const char* dt : {"0.333", "1e-6", "0.0166667"})
    EXPECT_TRUE(ParseCommandLine({"--dt", dt}).errors.empty()) << dt;
}

TEST(CommandLine, AScenarioThatCannotBeReadIsAnError) {
  TempFolder folder;
  std::ofstream(folder.File("good.json")) << "{}";
  // A null error marks the path that must pass; the special paths carry text their error has to
  // contain.
  std::vector<std::pair<std::string, const char*>> cases = {{folder.File("good.json"), nullptr}};
  for (const SpecialPath& p : SpecialPaths(folder)) cases.emplace_back(p.path, p.error);
  for (const auto& [path, error] : cases) {
    auto c = ParseCommandLine({"--scenario", path});
    ASSERT_TRUE(c.errors.empty());
    Quillon::Core::CheckCommandLineFiles(c);
    if (!error) {
      EXPECT_TRUE(c.errors.empty()) << path;
      continue;
    }
    ASSERT_EQ(c.errors.size(), 1u) << path;
    EXPECT_NE(c.errors[0].find(error), std::string::npos) << c.errors[0];
    // rfind from position 0 can match only at the start, so this checks the prefix naming the
    // option.
    EXPECT_EQ(c.errors[0].rfind("--scenario: ", 0), 0u) << c.errors[0];
  }
}

}  // namespace
