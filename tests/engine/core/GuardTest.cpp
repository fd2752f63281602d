// Game code never stops the frame: whatever throws is logged, and the rest of the frame and
// the frames after it run as if nothing happened.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {

// Counts frames, so a test sees whether the frame went on past the throw.
struct Witness : engine::Behaviour {
  // Both phases are counted, because a throw in the Update phase could spare Update here and still
  // cut off LateUpdate.
  int updates = 0, lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

// Runs `arm` once, in its first Update, then counts its own updates.
struct Thrower : engine::Behaviour {
  // Empty unless a case sets it. It is handed its own component, so it can start routines or
  // schedule calls on it.
  std::function<void(Thrower&)> arm;
  int updates = 0;
  void Update() override {
    // Counted before arm runs, so the frame in which arm throws is included in the total.
    ++updates;
    // The exchange empties arm before the call, so it runs once even when it throws. The function
    // being run is the returned temporary, which lives until the call is over.
    if (arm) std::exchange(arm, nullptr)(*this);
  }
};

// Throws from one hook only, chosen by inStart. In the Update form it throws again every frame,
// not just once.
struct Throwing : engine::Behaviour {
  bool inStart = false;
  void Start() override {
    if (inStart) throw std::runtime_error("boom in Start");
  }
  void Update() override {
    if (!inStart) throw std::runtime_error("boom in Update");
  }
};

// The throw lies behind a wait, so it belongs to the resumed routine and is logged as such, not as
// a failure of the Update that called StartRoutine.
engine::Routine ThrowAfterAFrame() {
  co_await engine::WaitForSeconds{0.0f};
  throw std::runtime_error("boom in a routine");
}

// Lives at file scope so that lambdas without captures can reach it. It outlives each engine, and
// its own address serves as the owner key of the listener.
engine::Event<> shared;

// One way for game code to be entered. The logged text is searched for as a part of the recent
// log, so other text may surround it.
struct Case {
  const char* name;
  std::function<void()> setUp;  // runs with the engine made, before the first frame
  const char* logged;
};

// GoogleTest finds this by its name and argument type, and prints the case name instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The cases that use arm act from inside Update, during a running frame; the two hook cases throw
// from the hook itself.
const Case kCases[] = {
    {"Update hook", [] { engine::SceneObject::Create("hooked")->AddComponent<Throwing>(); },
     "Update of a component on 'hooked' threw: boom in Update"},
    {"Start hook", [] { engine::SceneObject::Create("starter")->AddComponent<Throwing>()->inStart = true; },
     "Start of a component on 'starter' threw: boom in Start"},
    {"routine",
     [] {
       engine::SceneObject::Create("runner")->AddComponent<Thrower>()->arm = [](Thrower& t) {
         t.StartRoutine(ThrowAfterAFrame());
       };
     },
     "A routine threw: boom in a routine"},
    {"scheduled call",
     [] {
       engine::SceneObject::Create("caller")->AddComponent<Thrower>()->arm = [](Thrower& t) {
         t.Invoke("Detonate", 0.0f, [] { throw std::runtime_error("boom in a call"); });
       };
     },
     "Scheduled call 'Detonate' threw: boom in a call"},
    {"template builder",
     [] {
       engine::SceneObject::Create("maker")->AddComponent<Thrower>()->arm = [](Thrower&) {
         // Static, so the template outlives the arm call that uses it.
         static const engine::Template broken{"Broken", [](engine::SceneObject&) {
                                                throw std::runtime_error("boom in a builder");
                                              }};
         // The failure stays inside Instantiate: it is logged there and the caller still gets the
         // root object.
         EXPECT_NE(engine::Instantiate(broken), nullptr) << "the root that was made is kept";
       };
     },
     "Template 'Broken' failed to build: boom in a builder"},
    {"event listener",
     [] {
       // Raise lets the exception through to its caller, so the expected message names the Update
       // of 'raiser' and not the event.
       shared.Add([] { throw std::runtime_error("boom in a listener"); }, &shared);
       engine::SceneObject::Create("raiser")->AddComponent<Thrower>()->arm = [](Thrower&) { shared.Raise(); };
     },
     "Update of a component on 'raiser' threw: boom in a listener"},
};

class GameCodeThrows : public ::testing::TestWithParam<Case> {
 protected:
  // Without this the throwing listener would stay in the event after its test. For cases that
  // added none there is nothing to remove.
  void TearDown() override { shared.RemoveOwner(&shared); }
};

TEST_P(GameCodeThrows, IsLoggedAndTheFrameGoesOn) {
  const Case& c = GetParam();
  engine::Engine e;
  auto* witness = engine::SceneObject::Create("witness")->AddComponent<Witness>();
  // Cleared just before the set-up, so a match below cannot come from an earlier case.
  engine::Log::ClearRecent();
  c.setUp();
  for (int i = 0; i < 4; ++i) e.Step(0.02f);
  EXPECT_NE(engine::Log::RecentText().find(c.logged), std::string::npos) << engine::Log::RecentText();
  EXPECT_EQ(witness->updates, 4);
  EXPECT_EQ(witness->lateUpdates, 4) << "the phases after the throw ran";
  // Stays empty for the two hook cases, which use Throwing, so the loop then checks nothing.
  std::vector<Thrower*> throwers;
  e.FindObjectsOfType(throwers);
  for (Thrower* t : throwers) EXPECT_EQ(t->updates, 4) << "the thrower itself keeps running";
}

INSTANTIATE_TEST_SUITE_P(Everywhere, GameCodeThrows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Test names may not hold spaces, so they are dropped and each word
                           // starts with a capital: "template builder" becomes "TemplateBuilder".
                           // The test for the first character comes first, so p[-1] is never read
                           // before the string begins.
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             if (*p != ' ') n += (p == i.param.name || p[-1] == ' ') ? static_cast<char>(std::toupper(*p)) : *p;
                           return n;
                         });

TEST(EventListenerThrows, TheEventKeepsWorking) {
  engine::Event<int> e;
  int throws = 0, heard = 0;
  auto noisy = e.Add([&](int) {
    ++throws;
    throw std::runtime_error("listener");
  });
  e.Add([&](int v) { heard += v; });
  // The noisy listener comes first and its throw ends the raise, so the second one never hears the
  // 1. That is why heard ends at 2 + 3 = 5.
  EXPECT_THROW(e.Raise(1), std::runtime_error);  // the caller's guard logs it
  e.Remove(noisy);
  e.Raise(2);
  e.Raise(3);
  EXPECT_EQ(throws, 1) << "a listener removed after throwing is not called again";
  EXPECT_EQ(heard, 5) << "the others hear every later raise";
  EXPECT_EQ(e.ListenerCount(), 1u);
}

}  // namespace
