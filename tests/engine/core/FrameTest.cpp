/*
 * Drives the engine by hand with Step(dt) and checks what a frame does with the time it is given.
 * The order tests let a fake engine system, recording components and routines write into the one
 * Calls() log, then compare that log with a full expected list, so a missing, extra or misplaced
 * call fails. The time tests read the static Time values after long or scaled frames. The random
 * tests check the bounds of a draw and that a seed repeats its sequence. The log outlives a test,
 * so it is cleared before each stretch that is compared.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace {

// Writes into the same log as the Recorder components, so system phases and component hooks can be
// checked as one sequence.
struct PhaseSystem : engine::EngineSystem {
  void PollInput() override { Calls().push_back("input"); }
  void PhysicsStep(float dt) override { Calls().push_back("physics"); }
  void Render() override { Calls().push_back("render"); }
};

// Each routine waits first and records afterwards, so an entry marks the moment the engine resumes
// it, not the moment it was started.
struct Routines : engine::Behaviour {
  void Start() override {
    StartRoutine(Frames());
    StartRoutine(Fixed());
    StartRoutine(End());
  }
  engine::Routine Frames() {
    for (;;) {
      co_await engine::NextFrame{};
      Calls().push_back("routine.NextFrame");
    }
  }
  engine::Routine Fixed() {
    for (;;) {
      co_await engine::FixedStep{};
      Calls().push_back("routine.FixedStep");
    }
  }
  engine::Routine End() {
    for (;;) {
      co_await engine::EndOfFrame{};
      Calls().push_back("routine.EndOfFrame");
    }
  }
};

// Only the order differs from Recorder: the lower number puts its hooks ahead of those of a plain
// Recorder, whatever order they were added in.
struct Early : Recorder {
  static constexpr int executionOrder = -100;
};

TEST(Frame, PhasesRunInOrderAcrossFrames) {
  engine::Engine e;
  e.AddSystem(std::make_unique<PhaseSystem>());
  Calls().clear();
  auto* o = engine::SceneObject::Create("o");
  o->AddComponent<Recorder>()->label = "late";  // created first, but runs after Early
  auto* early = o->AddComponent<Early>();
  early->label = "early";
  o->AddComponent<Routines>();
  // A Behaviour with no hooks of its own sits among the others and must add nothing to the log.
  o->AddComponent<engine::Behaviour>();
  // Adding the components has already logged Awake and OnEnable; they are dropped so the first
  // list holds the frame alone.
  Calls().clear();

  // The routines begin in Start. The fixed and end-of-frame ones are resumed later in this same
  // frame, but NextFrame has to wait for the following one, so it is absent from the first list.
  e.Step(0.02f);  // exactly one fixed step
  const std::vector<std::string> first = {
      "input",        "early.Start",        "late.Start",       "early.FixedUpdate", "late.FixedUpdate",
      "physics",      "routine.FixedStep", "early.Update",       "late.Update",      "early.LateUpdate",  "late.LateUpdate",
      "render",       "routine.EndOfFrame"};
  EXPECT_EQ(Calls(), first);

  Calls().clear();
  // 0.04 s holds two steps of 0.02 s, so the run from FixedUpdate to routine.FixedStep appears
  // twice before the single Update.
  e.Step(0.04f);  // two fixed steps; the fixed routine resumes after each physics step
  const std::vector<std::string> second = {
      "input",   "early.FixedUpdate", "late.FixedUpdate", "physics",           "routine.FixedStep",
      "early.FixedUpdate", "late.FixedUpdate", "physics", "routine.FixedStep", "early.Update",
      "late.Update", "routine.NextFrame", "early.LateUpdate", "late.LateUpdate", "render",
      "routine.EndOfFrame"};
  EXPECT_EQ(Calls(), second);

  Calls().clear();
  // 0.01 s is shorter than the 0.02 s step, so physics and its hooks are left out while the
  // per-frame hooks still run.
  e.Step(0.01f);  // no fixed step yet
  const std::vector<std::string> third = {"input", "early.Update", "late.Update", "routine.NextFrame",
                                          "early.LateUpdate", "late.LateUpdate", "render", "routine.EndOfFrame"};
  EXPECT_EQ(Calls(), third);
}

TEST(Frame, AFrameWithRenderingOffRunsEverythingButTheDrawing) {
  engine::Engine e;
  e.AddSystem(std::make_unique<PhaseSystem>());
  auto* o = engine::SceneObject::Create("o");
  o->AddComponent<Recorder>()->label = "r";
  // Uses up Start in a frame of its own, so the quiet list below need not contain it.
  e.Step(0.02f);
  e.SetRenderingEnabled(false);
  Calls().clear();
  e.Step(0.02f);
  const std::vector<std::string> quiet = {"input", "r.FixedUpdate", "physics", "r.Update", "r.LateUpdate"};
  EXPECT_EQ(Calls(), quiet);
  e.SetRenderingEnabled(true);
  Calls().clear();
  // No routine waits for the end of the frame here, so the drawing must be the last entry once it
  // is back on.
  e.Step(0.01f);
  EXPECT_EQ(Calls().back(), "render");
}

TEST(Frame, FixedStepsCatchUpAtMostTheMaximumAndDeltaReadsFixedInside) {
  engine::Engine e;
  struct Probe : engine::Behaviour {
    int fixedSteps = 0;
    float seenDt = 0;
    void FixedUpdate() override {
      ++fixedSteps;
      // Read inside the hook because the value differs there: 0.02 within a fixed step, the
      // clamped frame length once Step has returned.
      seenDt = engine::Time::deltaTime();
      EXPECT_TRUE(engine::Time::inFixedTimeStep());
    }
  };
  auto* p = engine::SceneObject::Create()->AddComponent<Probe>();
  e.Step(0.0f);  // Start
  // 0.3333 / 0.02 is 16.67, so 16 whole steps run. The count also shows that the zero-length frame
  // before it ran none.
  e.Step(5.0f);  // clamped to 0.333 s: 16 steps, not 250
  EXPECT_EQ(p->fixedSteps, 16);
  EXPECT_FLOAT_EQ(p->seenDt, 0.02f);
  EXPECT_NEAR(engine::Time::deltaTime(), 0.3333333f, 1e-6f);
}

TEST(Frame, TimeScaleSlowsGameTimeNotRealTime) {
  engine::Engine e;
  engine::Time::SetTimeScale(0.5f);
  // Ten frames of 0.1 s make 1.0 s of real time and, at half scale, 0.5 s of game time.
  for (int i = 0; i < 10; ++i) e.Step(0.1f);
  EXPECT_NEAR(engine::Time::time(), 0.5f, 1e-5f);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 1.0f, 1e-5f);
  EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 0.1f, 1e-6f);
  // The scale is set through a static call rather than on this engine, so it is put back. The
  // checks above are EXPECTs, which do not return early and skip this line.
  engine::Time::SetTimeScale(1.0f);
}

TEST(Random, BoundsFollowTheRules) {
  engine::Engine e;
  for (int i = 0; i < 100000; ++i) {
    // The integer form excludes its upper bound, while the float form below may return it. ASSERT
    // ends the test at the first bad draw instead of reporting thousands.
    int v = engine::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // an integer drawn up to a count never reaches it
    float f = engine::Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // An empty range (5, 5) and a reversed one (5, 2) both give back the first bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
  // The generator is static state and needs no engine; seeding it again with 7 must restart the
  // same sequence.
  engine::Random::InitState(7);
  std::vector<uint32_t> a, b;
  for (int i = 0; i < 16; ++i) a.push_back(engine::Random::NextU32());
  engine::Random::InitState(7);
  for (int i = 0; i < 16; ++i) b.push_back(engine::Random::NextU32());
  EXPECT_EQ(a, b);
}

}  // namespace
