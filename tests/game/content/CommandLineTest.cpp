#include <gtest/gtest.h>

#include "game/content/CommandLine.h"

namespace {

using Quillon::Core::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
  auto c = ParseCommandLine({"--headless", "--frames", "100", "--dt", "0.02", "--scenario", "a.json", "--script",
                             "s.json", "--report", "r.json", "--screenshot", "out.png", "--timings", "t.csv"});
  EXPECT_TRUE(c.errors.empty());
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 100);
  EXPECT_FLOAT_EQ(c.dt, 0.02f);
  EXPECT_EQ(c.scenario, "a.json");
  EXPECT_EQ(c.script, "s.json");
  EXPECT_EQ(c.report, "r.json");
  EXPECT_EQ(c.screenshot, "out.png");
  EXPECT_EQ(c.timings, "t.csv");
}

TEST(CommandLine, RejectsBadValues) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--frames", "-3"}, {"--frames", "12x"}, {"--frames"}, {"--dt", "0"}, {"--dt", "nan"}, {"--timings"}, {"--bogus"}}) {
    EXPECT_FALSE(ParseCommandLine(args).errors.empty()) << args[0];
  }
}

}  // namespace
