/*
 * Checks how the engine accounts for the time of a frame and how it writes that out as CSV.
 * Components and systems burn a known minimum of real time in chosen phases, and the test then
 * reads the figures of the last frame. The CSV test steps an engine with writing on and then off,
 * and reads the file back once that engine is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Core.h"
#include "engine/core/FrameTimings.h"

namespace {

using engine::FramePhase;

// Waits until the clock has moved on by `ms`, so a phase is known to hold at least that much.
void Spin(double ms) {
  // The length is a double, so fractions of a millisecond work. Spinning on the steady clock keeps
  // the wait unaffected by changes to the system time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
  while (std::chrono::steady_clock::now() < until) {
  }
}

struct SpinningSystem : engine::EngineSystem {
  void PhysicsStep(float) override { Spin(1.0); }
  void Render() override {
    Spin(1.0);
    // From here until Render returns, time counts as Ui: about 1 ms stays with Render and 2 ms
    // goes to Ui.
    const engine::ScopedFramePhase ui(FramePhase::Ui);  // drawn inside rendering
    Spin(2.0);
  }
};

struct SpinningLate : engine::Behaviour {
  void LateUpdate() override { Spin(1.0); }
};

TEST(FrameTimings, EachPhaseGetsItsOwnTimeAndTheyAddUpToTheFrame) {
  engine::Engine e;
  e.AddSystem(std::make_unique<SpinningSystem>());
  engine::SceneObject::Create("late")->AddComponent<SpinningLate>();
  // 0.05 / 0.02 is 2.5, so two steps run and PhysicsStep spins for at least 2 ms in total.
  e.Step(0.05f);  // two fixed steps and a remainder
  const engine::FrameTimings& t = e.lastFrameTimings();
  EXPECT_EQ(t.frame, 1u);
  EXPECT_EQ(t.fixedSteps, 2);
  // Only lower bounds are checked, because a busy machine can stretch a phase by an unknown
  // amount.
  EXPECT_GE(t[FramePhase::Physics], 2.0);
  EXPECT_GE(t[FramePhase::LateUpdate], 1.0);
  EXPECT_GE(t[FramePhase::Ui], 2.0);
  EXPECT_GE(t[FramePhase::Render], 1.0);
  // The phases add up to the frame: the interface's time was taken out of rendering.
  double sum = 0.0;
  for (double v : t.ms) {
    EXPECT_GE(v, 0.0);
    sum += v;
  }
  // If the nested Ui time were also left in Render, the sum would exceed the total by at least 2
  // ms.
  EXPECT_NEAR(sum, t.totalMs, 1e-6);
}

TEST(FrameTimings, CsvHasAHeaderAndOneRowPerFrame) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("vc_timings_" + std::to_string(::getpid()) + ".csv");
  {
    // The inner block destroys the engine before the file is opened for reading.
    engine::Engine e;
    ASSERT_TRUE(e.WriteTimingsTo(path.string()));
    for (int i = 0; i < 3; ++i) e.Step(0.02f);
    e.StopWritingTimings();
    e.Step(0.02f);  // not written
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Removed before the checks, so a failed one leaves no file behind.
  std::filesystem::remove(path);
  // One header and three rows. This is an ASSERT because lines[0] is read next.
  ASSERT_EQ(lines.size(), 4u);
  // rfind with position 0 can only match at the very start, which makes it a prefix test.
  EXPECT_EQ(lines[0].rfind("frame,fixed_steps,input_ms,", 0), 0u);
  EXPECT_NE(lines[0].find(",physics_ms,"), std::string::npos);
  EXPECT_NE(lines[0].find(",ui_ms,"), std::string::npos);
  const auto columns = [](const std::string& s) { return std::count(s.begin(), s.end(), ',') + 1; };
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(columns(lines[i]), columns(lines[0]));
    // Frames count from 1 and each 0.02 s frame holds one fixed step, so the second row starts
    // with "2,1,".
    EXPECT_EQ(lines[i].rfind(std::to_string(i) + ",1,", 0), 0u) << lines[i];
  }
}

TEST(FrameTimings, AnUnwritableFileIsRefused) {
  engine::Engine e;
  EXPECT_FALSE(e.WriteTimingsTo("/nonexistent-folder/t.csv"));
  // After the refusal the engine must still be able to run a frame.
  e.Step(0.02f);
}

}  // namespace
