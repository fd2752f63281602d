/*
 * Checks when routines and scheduled calls resume, and what ends them. Components start routines
 * from Start, so a first Step is needed before any of them exists; further Steps then move the
 * clock. The results are read from counters and time stamps kept in the components, from the
 * engine's routine count, or from the Calls() log. Deactivating an object, destroying it or using
 * a handle must each take its routines out of that count.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace {

struct Timer : engine::Behaviour {
  // -1 means not reached yet, since the clock does not give negative times.
  float startedAt = -1, gameDoneAt = -1, realDoneAt = -1;
  int ticks = 0;
  engine::RoutineHandle ticking;
  // Shared by every pass of the loop: the object holds only the length, and each co_await begins a
  // new wait.
  static inline const engine::WaitForSeconds tick{0.1f};  // reused wait object

  void Start() override {
    startedAt = engine::Time::realtimeSinceStartup();
    StartRoutine(Game());
    StartRoutine(Real());
    ticking = StartRoutine(Tick());
  }
  engine::Routine Game() {
    co_await engine::WaitForSeconds{1.0f};
    gameDoneAt = engine::Time::realtimeSinceStartup();
  }
  engine::Routine Real() {
    co_await engine::WaitForSecondsRealtime{1.0f};
    realDoneAt = engine::Time::realtimeSinceStartup();
  }
  engine::Routine Tick() {
    for (;;) {
      co_await tick;
      ++ticks;
    }
  }
};

// At half scale the two one-second waits drift apart: the real one ends after 1 s and the game one
// after 2 s, both within the 3 s that are run.
TEST(Routine, TimedWaitsInGameAndRealTimeUnderHalfScale) {
  engine::Engine e;
  engine::Time::SetTimeScale(0.5f);
  auto* t = engine::SceneObject::Create()->AddComponent<Timer>();
  for (int i = 0; i < 300; ++i) e.Step(0.01f);  // 3 s of real time
  engine::Time::SetTimeScale(1.0f);
  // Each wait ends on the first frame at or past its deadline: at most one frame late.
  EXPECT_NEAR(t->realDoneAt - t->startedAt, 1.0f, 0.0101f);
  EXPECT_NEAR(t->gameDoneAt - t->startedAt, 2.0f, 0.0101f);
  // 1.5 s of game time at one tick per 0.1 s (a tick resumes on the frame the wait is over).
  EXPECT_GE(t->ticks, 14);
  // A frame is 0.005 s of game time, so a tick that ends one frame late takes 0.105 s. 1.5 / 0.105
  // is 14.3, which gives 14 ticks at worst and 15 at best.
  EXPECT_LE(t->ticks, 15);
}

TEST(Routine, StopsOnDeactivationAndDestroyAndByHandle) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create();
  auto* t = o->AddComponent<Timer>();
  // A frame of zero length runs Start, and so starts the three routines, without moving any wait
  // forward.
  e.Step(0.0f);
  EXPECT_EQ(e.routineCount(), 3u);
  t->StopRoutine(t->ticking);
  // Stopping also makes the component's own handle read as empty.
  EXPECT_FALSE(t->ticking);
  EXPECT_EQ(e.routineCount(), 2u);
  o->SetActive(false);
  EXPECT_EQ(e.routineCount(), 0u);
  o->SetActive(true);  // routines do not come back by themselves
  // Two seconds is twice the one-second wait. A routine that came back, or a second Start, would
  // have set gameDoneAt by now.
  for (int i = 0; i < 200; ++i) e.Step(0.01f);
  EXPECT_EQ(t->gameDoneAt, -1);

  t->StartRoutine(t->Tick());
  EXPECT_EQ(e.routineCount(), 1u);
  // The count drops at once, without a Step.
  engine::DestroyImmediate(o);
  EXPECT_EQ(e.routineCount(), 0u);
}

struct SelfStopper : engine::Behaviour {
  int steps = 0;
  void Start() override { StartRoutine(Run()); }
  engine::Routine Run() {
    ++steps;
    co_await engine::NextFrame{};
    ++steps;
    sceneObject().SetActive(false);  // stops this very routine while it runs
    // A coroutine gives up control only where it suspends, so the body runs on to the next
    // co_await after being stopped. Its frame must stay alive until then, which is why three steps
    // are counted.
    ++steps;
    co_await engine::NextFrame{};
    ++steps;  // never reached
  }
};

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
  engine::Engine e;
  auto* s = engine::SceneObject::Create()->AddComponent<SelfStopper>();
  for (int i = 0; i < 5; ++i) e.Step(0.016f);
  EXPECT_EQ(s->steps, 3);
  EXPECT_EQ(e.routineCount(), 0u);
}

// Replaces the recording Start, so "r.Start" is not logged, while the other hooks still are.
struct EndOfFrameProbe : Recorder {
  void Start() override { StartRoutine(Run()); }
  engine::Routine Run() {
    co_await engine::EndOfFrame{};
    Calls().push_back("end");
  }
};

TEST(Routine, EndOfFrameComesAfterLateUpdate) {
  engine::Engine e;
  engine::SceneObject::Create()->AddComponent<EndOfFrameProbe>();
  Calls().clear();
  e.Step(0.016f);
  ASSERT_GE(Calls().size(), 2u);
  // The entry just before the last must be LateUpdate, which shows that nothing was logged between
  // it and the routine.
  EXPECT_EQ(Calls()[Calls().size() - 2], "r.LateUpdate");
  EXPECT_EQ(Calls().back(), "end");
}

TEST(ScheduledCalls, PendingCancelByNameAndCancelAll) {
  engine::Engine e;
  auto* c = engine::SceneObject::Create()->AddComponent<engine::Behaviour>();
  int a = 0, b = 0, rep = 0;
  c->Invoke("A", 0.1f, [&] { ++a; });
  c->Invoke("B", 0.1f, [&] { ++b; });
  c->InvokeRepeating("R", 0.0f, 0.05f, [&] { ++rep; });
  EXPECT_TRUE(c->IsInvoking("A"));
  // Cancels by name, so B, with the same delay, must stay pending.
  c->CancelInvoke("A");
  EXPECT_FALSE(c->IsInvoking("A"));
  EXPECT_TRUE(c->IsInvoking("B"));
  for (int i = 0; i < 10; ++i) e.Step(0.02f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(c->IsInvoking("B"));
  // Ten frames make 0.2 s, which holds four intervals of 0.05 s. Only a lower bound is set, since
  // the call at time zero and rounding can add to it.
  EXPECT_GE(rep, 4);
  // With no name it cancels everything, including the repeating call.
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking());
  int before = rep;
  for (int i = 0; i < 10; ++i) e.Step(0.02f);
  EXPECT_EQ(rep, before);
}

TEST(ScheduledCalls, DieWithTheirComponent) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create();
  auto* c = o->AddComponent<engine::Behaviour>();
  int n = 0;
  c->Invoke("X", 0.05f, [&] { ++n; });
  // Requested before the first frame, so the object is gone before the 0.05 s delay can end. The
  // 0.2 s run afterwards gives the call ample time to fire by mistake.
  engine::Destroy(o);
  for (int i = 0; i < 10; ++i) e.Step(0.02f);
  EXPECT_EQ(n, 0);
}

}  // namespace
