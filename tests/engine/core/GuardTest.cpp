#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// What game code may throw: a standard exception or a value of any other type.
enum class Throw { Standard, Foreign };

[[noreturn]] void Fail(Throw kind) {
  if (kind == Throw::Standard) throw std::runtime_error("boom");
  throw 42;
}

struct Thrower : engine::Behaviour {
  std::string hook;
  Throw kind = Throw::Standard;
  void Check(const char* h) {
    Calls().push_back(std::string("thrower.") + h);
    if (hook == h) Fail(kind);
  }
  void Awake() override { Check("Awake"); }
  void OnEnable() override { Check("OnEnable"); }
  void OnDisable() override { Check("OnDisable"); }
  void Start() override { Check("Start"); }
  void FixedUpdate() override { Check("FixedUpdate"); }
  void Update() override { Check("Update"); }
  void LateUpdate() override { Check("LateUpdate"); }
  void OnDestroy() override { Check("OnDestroy"); }
};

int Count(const std::string& call) {
  int n = 0;
  for (const std::string& c : Calls()) n += c == call;
  return n;
}

struct HookCase {
  const char* hook;
  Throw kind;
};

class ThrowingHook : public ::testing::TestWithParam<HookCase> {};

// A hook that throws is logged with its name and object; the frame, the other components and
// later frames go on, and the engine is out of its frame when Step returns.
TEST_P(ThrowingHook, IsLoggedAndTheFrameGoesOn) {
  const HookCase& p = GetParam();
  engine::Engine e;
  engine::Log::ClearRecent();
  Calls().clear();
  auto* o = SceneObject::Create("victim");
  // Configured before its hooks run, the way a template would.
  engine::Template t{"victim", [&](SceneObject& root) {
                       auto* th = root.AddComponent<Thrower>();
                       th->hook = p.hook;
                       th->kind = p.kind;
                       root.AddComponent<Recorder>()->label = "after";
                     }};
  engine::DestroyImmediate(o);
  SceneObject* copy = engine::Instantiate(t);
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < 3; ++i) {
    e.Step(0.02f);
    EXPECT_FALSE(e.inFrame());
  }
  copy->SetActive(false);
  engine::Destroy(copy);
  e.Step(0.02f);
  EXPECT_FALSE(e.inFrame());

  EXPECT_EQ(Count("after.Awake"), 1);
  EXPECT_EQ(Count("after.Start"), 1);
  EXPECT_EQ(Count("after.Update"), 3) << "the neighbour after the thrower runs every frame";
  EXPECT_EQ(Count("after.LateUpdate"), 3);
  EXPECT_EQ(Count("after.OnDestroy"), 1);
  EXPECT_EQ(Count("thrower.Update"), 3) << "a thrower is called again next frame";
  const std::string log = engine::Log::RecentText();
  EXPECT_NE(log.find(std::string(p.hook) + " on 'victim' threw"), std::string::npos) << log;
  if (p.kind == Throw::Standard) {
    EXPECT_NE(log.find("boom"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryHook, ThrowingHook,
                         ::testing::Values(HookCase{"Awake", Throw::Foreign}, HookCase{"OnEnable", Throw::Standard},
                                           HookCase{"Start", Throw::Foreign}, HookCase{"FixedUpdate", Throw::Foreign},
                                           HookCase{"Update", Throw::Standard}, HookCase{"Update", Throw::Foreign},
                                           HookCase{"LateUpdate", Throw::Foreign},
                                           HookCase{"OnDisable", Throw::Foreign},
                                           HookCase{"OnDestroy", Throw::Standard}),
                         [](const ::testing::TestParamInfo<HookCase>& info) {
                           return std::string(info.param.hook) +
                                  (info.param.kind == Throw::Standard ? "Standard" : "Foreign");
                         });

struct Scheduler : engine::Behaviour {
  int ran = 0, after = 0, waited = 0, routineAfter = 0;
  Throw kind = Throw::Foreign;
  engine::Routine Failing() {
    co_await engine::NextFrame{};
    Fail(kind);
  }
  engine::Routine BadCondition() {
    // False when first asked inside the routine, then throws when the engine asks.
    int asked = 0;
    co_await engine::WaitUntil{[this, &asked]() -> bool {
      if (asked++ > 0) Fail(kind);
      return false;
    }};
    ++waited;
  }
  engine::Routine Healthy() {
    for (;;) {
      co_await engine::NextFrame{};
      ++routineAfter;
    }
  }
};

TEST(Guard, ScheduledCallsRoutinesAndWaitConditionsThatThrowAreLogged) {
  for (Throw kind : {Throw::Standard, Throw::Foreign}) {
    engine::Engine e;
    engine::Log::ClearRecent();
    auto* s = SceneObject::Create("scheduler")->AddComponent<Scheduler>();
    s->kind = kind;
    s->Invoke("Explode", 0.0f, [&] { Fail(kind); });
    s->InvokeRepeating("Tick", 0.0f, 0.02f, [&] { ++s->ran; });
    s->Invoke("Later", 0.05f, [&] { ++s->after; });
    s->StartRoutine(s->Failing());
    s->StartRoutine(s->BadCondition());
    s->StartRoutine(s->Healthy());
    for (int i = 0; i < 5; ++i) {
      e.Step(0.02f);
      EXPECT_FALSE(e.inFrame());
    }
    EXPECT_GE(s->ran, 4);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(s->waited, 0);
    EXPECT_EQ(s->routineAfter, 5);
    EXPECT_EQ(e.routineCount(), 1u) << "the failing routine and the one with a bad condition ended";
    const std::string log = engine::Log::RecentText();
    EXPECT_NE(log.find("A scheduled call on 'Explode' threw"), std::string::npos) << log;
    EXPECT_NE(log.find("A routine on 'scheduler' threw"), std::string::npos) << log;
    EXPECT_NE(log.find("A routine's wait condition threw"), std::string::npos) << log;
  }
}

struct Woken : engine::Behaviour {
  int awakes = 0, enables = 0;
  bool sawChild = false;
  void Awake() override {
    ++awakes;
    sawChild = transform().childCount() > 0;
  }
  void OnEnable() override { ++enables; }
};

TEST(Guard, ATemplateBuilderThatThrowsLeavesTheEngineReadyForTheNext) {
  engine::Engine e;
  engine::Log::ClearRecent();
  const engine::Template broken{"Broken", [](SceneObject& root) {
                                  root.AddComponent<Woken>();
                                  throw 7;
                                }};
  const engine::Template outer{"Outer", [&](SceneObject& root) {
                                 engine::Instantiate(broken, &root.transform());
                                 root.AddComponent<Woken>();
                               }};
  SceneObject* copy = engine::Instantiate(outer);
  ASSERT_NE(copy, nullptr);
  auto* w = copy->GetComponent<Woken>();
  ASSERT_NE(w, nullptr) << "the outer builder went on after the inner one threw";
  EXPECT_EQ(w->awakes, 1) << "hooks ran once the outermost template was complete";
  EXPECT_TRUE(w->sawChild);
  auto* inner = copy->GetComponentInChildren<Woken>();
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(engine::Engine::Get().FindObjectOfType<Woken>(), nullptr);
  EXPECT_NE(engine::Log::RecentText().find("The builder of template on 'Broken' threw"), std::string::npos);

  // Were the construction depth left raised, this copy's hooks would never run.
  const engine::Template plain{"Plain", [](SceneObject& root) { root.AddComponent<Woken>(); }};
  auto* p = engine::InstantiateAs<Woken>(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->enables, 1);
  e.Step(0.02f);
}

TEST(Guard, ASceneBuilderThatThrowsStillAnnouncesTheScene) {
  engine::Engine e;
  e.scenes().RegisterScene("Bad", [](engine::Scene&) {
    SceneObject::Create("half");
    throw 1;
  });
  std::string announced;
  e.scenes().sceneLoaded.Add([&](const std::string& n) { announced = n; });
  e.scenes().LoadScene("Bad");
  EXPECT_EQ(announced, "Bad");
  EXPECT_NE(e.Find("half"), nullptr);
  e.Step(0.02f);
  EXPECT_FALSE(e.inFrame());
}

TEST(EventGuard, AThrowingListenerLeavesTheOthersAndFreesRemovedOnes) {
  for (Throw kind : {Throw::Standard, Throw::Foreign}) {
    engine::Event<int> ev;
    int heard = 0;
    auto payload = std::make_shared<int>(0);
    std::weak_ptr<int> watch = payload;
    engine::EventToken doomed = ev.Add([p = std::move(payload)](int) { ++*p; });
    ev.Add([&](int) {
      ev.Remove(doomed);
      Fail(kind);
    });
    ev.Add([&](int v) { heard += v; });
    ev.Raise(2);
    EXPECT_EQ(heard, 2) << "the listener after the thrower is called";
    EXPECT_TRUE(watch.expired()) << "a listener removed in a raise that threw is freed";
    EXPECT_EQ(ev.ListenerCount(), 2u);
    // Removal outside a raise frees at once again (the raising depth is back to zero).
    auto second = std::make_shared<int>(0);
    std::weak_ptr<int> watchSecond = second;
    engine::EventToken t = ev.Add([s = std::move(second)](int) { ++*s; });
    ev.Remove(t);
    EXPECT_TRUE(watchSecond.expired());
    ev.Raise(1);
    EXPECT_EQ(heard, 3);
  }
}

TEST(EventGuard, NestedRaisesKeepRemovalSafe) {
  engine::Event<int> ev;
  std::vector<int> seen;
  engine::EventToken victim = 0;
  ev.Add([&](int depth) {
    seen.push_back(depth);
    if (depth == 0) {
      ev.Raise(1);  // the inner raise removes the victim
      ev.Remove(victim);
    }
  });
  victim = ev.Add([&](int depth) {
    seen.push_back(10 + depth);
    if (depth == 1) throw std::logic_error("inner");
  });
  ev.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 11}));
  EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST(DelayedDestroy, WaitsForTheDelayInGameTime) {
  engine::Engine e;
  auto* o = SceneObject::Create("o");
  auto* gone = SceneObject::Create("gone");
  Ref<SceneObject> ro = o;
  Ref<SceneObject> rg = gone;
  engine::Destroy(o, 0.1f);
  engine::Destroy(gone, 0.05f);
  engine::DestroyImmediate(gone);  // destroyed meanwhile: the delayed request finds nothing
  e.Step(0.02f);
  e.Step(0.02f);
  e.Step(0.02f);
  EXPECT_TRUE(ro) << "0.06 s of 0.1 s";
  engine::Time::SetTimeScale(0.5f);
  e.Step(0.06f);  // 0.03 s of game time: 0.09 s in all
  EXPECT_TRUE(ro);
  engine::Time::SetTimeScale(1.0f);
  e.Step(0.02f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rg);
  EXPECT_EQ(e.objectCount(), 0u);
}

TEST(Templates, NestedInstantiateWakesEverythingOnceWhenTheOutermostIsBuilt) {
  engine::Engine e;
  Calls().clear();
  const engine::Template leaf{"Leaf", [](SceneObject& root) { root.AddComponent<Recorder>()->label = "leaf"; }};
  const engine::Template mid{"Mid", [&](SceneObject& root) {
                               engine::Instantiate(leaf, &root.transform());
                               root.AddComponent<Recorder>()->label = "mid";
                               EXPECT_TRUE(Calls().empty()) << "no hook while the outer copy is being built";
                             }};
  const engine::Template top{"Top", [&](SceneObject& root) {
                               root.AddComponent<Recorder>()->label = "top";
                               engine::Instantiate(mid, &root.transform());
                               engine::Instantiate(leaf, &root.transform());
                             }};
  SceneObject* copy = engine::Instantiate(top, {5, 0, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Count("top.Awake"), 1);
  EXPECT_EQ(Count("mid.Awake"), 1);
  EXPECT_EQ(Count("leaf.Awake"), 2);
  EXPECT_EQ(Count("leaf.OnEnable"), 2);
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().front(), "top.Awake") << "parents wake first";
  EXPECT_EQ(copy->transform().childCount(), 2u);
  EXPECT_FLOAT_EQ(copy->transform().GetChild(0)->GetChild(0)->position().x, 5.0f) << "children follow the placed root";
  e.Step(0.02f);
  EXPECT_EQ(Count("leaf.Start"), 2);
}

TEST(Templates, AnInactiveTemplateWakesOnlyWhenActivated) {
  engine::Engine e;
  Calls().clear();
  engine::Template t{"Sleeper", [](SceneObject& root) { root.AddComponent<Recorder>()->label = "s"; }};
  t.active = false;
  SceneObject* copy = engine::Instantiate(t);
  ASSERT_NE(copy, nullptr) << "an inactive copy is still handed back";
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(e.Find("Sleeper"), nullptr) << "Find sees active objects only";
  e.Step(0.02f);
  EXPECT_TRUE(Calls().empty()) << "no per-frame hooks while inactive";
  copy->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  e.Step(0.02f);
  EXPECT_EQ(Count("s.Start"), 1);
  EXPECT_EQ(Count("s.Update"), 1);
}

}  // namespace
