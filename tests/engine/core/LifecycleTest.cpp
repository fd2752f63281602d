/*
 * Checks when component hooks run and when objects cease to exist. Most tests build a few objects,
 * act on them through SetActive, Destroy, Instantiate or a scene load, and then read either the
 * shared Calls() log or a Ref, which turns empty once its target is gone. A plain Destroy needs a
 * Step to take effect, while DestroyImmediate needs none, and several tests turn on that
 * difference. Hooks that belong to a frame, such as Start and Update, likewise appear only after a
 * Step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Recorder.h"

namespace {

using engine::Ref;
using engine::SceneObject;

TEST(Lifecycle, AddComponentOnActiveObjectWakesAndEnablesAtOnce) {
  engine::Engine e;
  Calls().clear();
  auto* o = SceneObject::Create("o");
  o->AddComponent<Recorder>();
  // No Step has run, so Start is missing from the list: it waits for a frame, unlike Awake and
  // OnEnable.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

// Derives from Component directly, so it answers a lookup for Other or for the base type but never
// one for Recorder.
struct Other : engine::Component {};

// GetComponent remembers its answers; adding or destroying a component must change them.
TEST(Lifecycle, GetComponentFollowsComponentsAddedAndDestroyed) {
  engine::Engine e;
  auto* o = SceneObject::Create("o");
  // Asked before anything is added, so that a remembered "none" exists and has to be dropped when
  // the component arrives.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  auto* first = o->AddComponent<Recorder>();
  EXPECT_EQ(o->GetComponent<Recorder>(), first);
  // A lookup by base type matches derived components too, and the one added earliest wins.
  EXPECT_EQ(o->GetComponent<engine::Component>(), first);
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  auto* other = o->AddComponent<Other>();
  auto* second = o->AddComponent<Recorder>();
  EXPECT_EQ(o->GetComponent<Other>(), other);
  // A second component of the same type does not displace the first as the answer.
  EXPECT_EQ(o->GetComponent<Recorder>(), first);
  engine::Destroy(first);  // deferred: still there until the end of the frame
  EXPECT_EQ(o->GetComponent<Recorder>(), first);
  e.Step(0.02f);
  EXPECT_EQ(o->GetComponent<Recorder>(), second);
  // Takes effect before it returns, so the next lookup must already miss it, with no Step in
  // between.
  engine::DestroyImmediate(second);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  // With both recorders gone, the lookup by base type moves on to the component that is left.
  EXPECT_EQ(o->GetComponent<engine::Component>(), other);
  // More types asked than the object remembers: every answer still right.
  struct A : engine::Component {};
  struct B : engine::Component {};
  struct C : engine::Component {};
  auto* a = o->AddComponent<A>();
  // The second round asks the same five types again, after the first has made them compete for the
  // remembered places. Both found and missing answers must come out unchanged.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(o->GetComponent<A>(), a);
    EXPECT_EQ(o->GetComponent<B>(), nullptr);
    EXPECT_EQ(o->GetComponent<C>(), nullptr);
    EXPECT_EQ(o->GetComponent<Other>(), other);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  }
}

// Hooks follow the combined state: the component enabled, its object active and its parents
// active. Only a change of that whole fires OnEnable or OnDisable.
TEST(Lifecycle, ActivationHooksFollowEffectiveActivity) {
  engine::Engine e;
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child");
  child->transform().SetParent(&parent->transform());
  child->SetActive(false);
  Calls().clear();
  // Unlike on an active object, Awake is held back here until the first activation.
  auto* r = child->AddComponent<Recorder>();
  EXPECT_TRUE(Calls().empty()) << "no hooks on an inactive object";

  child->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Calls().clear();
  parent->SetActive(false);  // child stays activeSelf but is no longer active in hierarchy
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Calls().clear();
  // Disabled while the parent is inactive, so activating the parent afterwards still leaves the
  // component off and the log empty.
  r->SetEnabled(false);  // no change of effective activity: no hook
  parent->SetActive(true);
  EXPECT_TRUE(Calls().empty());
  // Now the last missing condition is met. Only OnEnable is logged, since Awake has already run
  // and is not repeated.
  r->SetEnabled(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnEnable"}));
}

TEST(Lifecycle, RefReadsEmptyAfterDestroyAndSlotReuseDoesNotRevive) {
  engine::Engine e;
  auto* o = SceneObject::Create("o");
  Ref<SceneObject> ro = o;
  // The component handle is never destroyed by name; it must empty because its object goes.
  Ref<Recorder> rc = o->AddComponent<Recorder>();
  engine::Destroy(o);
  EXPECT_TRUE(ro) << "deferred destroy waits for the end of the update phase";
  e.Step(0.016f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(ro == nullptr);
  // A new object may take the freed slot; the old handle must not see it.
  auto* fresh = SceneObject::Create("fresh");
  EXPECT_FALSE(ro);
  // Guards against a handle that compares only the slot and would return the new object.
  EXPECT_NE(ro.get(), fresh);
}

// Destroys itself, a sibling and its parent from inside one per-frame hook.
struct Wrecker : engine::Behaviour {
  Ref<SceneObject> sibling;
  bool immediate = false;
  void Update() override {
    // Taken before anything is destroyed. In immediate mode this component's own object goes
    // before the parent does, so from then on the hook uses only this local pointer and no member.
    SceneObject* parent = &transform().parent()->sceneObject();
    if (immediate) {
      // The sibling goes first, while the member that refers to it can still be read.
      engine::DestroyImmediate(sibling.get());
      engine::DestroyImmediate(&sceneObject());
      engine::DestroyImmediate(parent);
      engine::DestroyImmediate(parent);  // idempotent
    } else {
      engine::Destroy(sibling.get());
      engine::Destroy(&sceneObject());
      engine::Destroy(parent);
      engine::Destroy(parent);
    }
  }
};

// The parameter picks the mode: true destroys at once, false leaves it to the end of the update
// phase. Both must end in the same state.
class DestroyDuringIteration : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyDuringIteration, SelfSiblingAndParentInOneHook) {
  engine::Engine e;
  auto* parent = SceneObject::Create("parent");
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  a->transform().SetParent(&parent->transform());
  b->transform().SetParent(&parent->transform());
  auto* w = a->AddComponent<Wrecker>();
  w->immediate = GetParam();
  w->sibling = b;
  auto* rb = b->AddComponent<Recorder>();
  rb->label = "b";
  auto* rp = parent->AddComponent<Recorder>();
  rp->label = "p";
  // Raw pointers cannot tell whether their object is gone, so the result is read through handles.
  Ref<SceneObject> hp = parent, ha = a, hb = b;
  // Stands outside the parent's tree, so it must outlive the wreck and show that the frame carries
  // on.
  auto* survivor = SceneObject::Create("survivor");
  survivor->AddComponent<Recorder>()->label = "s";
  Calls().clear();
  e.Step(0.016f);  // Start, then the wrecking Update
  EXPECT_FALSE(hp);
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hb);
  // b's Update never runs after b was destroyed immediately; in deferred mode it still runs this frame.
  auto count = [](const std::string& s) { return std::count(Calls().begin(), Calls().end(), s); };
  // b is destroyed by name and again as a child of the parent, and the parent is requested twice;
  // each OnDestroy must still run once.
  EXPECT_EQ(count("b.OnDestroy"), 1);
  EXPECT_EQ(count("p.OnDestroy"), 1);
  EXPECT_EQ(count("s.Update"), 1);
  EXPECT_EQ(count("s.LateUpdate"), 1);
  // Parent, a and b are gone, which leaves only the survivor.
  EXPECT_EQ(e.objectCount(), 1u);
  e.Step(0.016f);
  EXPECT_EQ(count("s.Update"), 2);
}

INSTANTIATE_TEST_SUITE_P(DeferredAndImmediate, DestroyDuringIteration, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Immediate" : "Deferred"; });

TEST(Lifecycle, InstantiateRunsHooksAfterTheWholeTemplateIsBuilt) {
  engine::Engine e;
  struct Needy : engine::Behaviour {
    int configured = 0;
    // Starts at -1, so an Awake that never ran can be told from one that ran too early and saw 0.
    int seenInAwake = -1;
    bool childSeen = false;
    void Awake() override {
      seenInAwake = configured;
      childSeen = transform().childCount() == 1;
    }
  };
  engine::Template t{"Thing", [](SceneObject& root) {
                       // The value is set after AddComponent returns. If Awake ran inside that
                       // call, as it does on an active object outside a template, it would see 0
                       // instead of 7.
                       root.AddComponent<Needy>()->configured = 7;
                       auto* c = SceneObject::Create("child");
                       // Passing false keeps the child's local values rather than its world pose.
                       c->transform().SetParent(&root.transform(), false);
                       c->transform().SetLocalPosition({1, 0, 0});
                     }};
  auto* parent = SceneObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  // The position is a world position: under a parent at x = 10 the copy still lands at x = 3, not
  // 13. The child, one unit further along, is then at 4.
  SceneObject* copy = engine::Instantiate(t, {3, 4, 0}, glm::quat(1, 0, 0, 0), &parent->transform());
  ASSERT_NE(copy, nullptr);
  auto* n = copy->GetComponent<Needy>();
  EXPECT_EQ(copy->name(), "Thing");
  EXPECT_EQ(n->seenInAwake, 7);
  EXPECT_TRUE(n->childSeen);
  EXPECT_TRUE(n->isActiveAndEnabled());
  EXPECT_FLOAT_EQ(copy->transform().position().x, 3.0f);
  EXPECT_FLOAT_EQ(copy->transform().GetChild(0)->position().x, 4.0f);
}

// A builder that instantiates another template: the inner copy's hooks wait for the outer one
// to be built too, and both wake before Instantiate returns.
TEST(Lifecycle, NestedInstantiateWakesEverythingOnceTheOutermostIsBuilt) {
  engine::Engine e;
  Calls().clear();
  engine::Template wheel{"Wheel", [](SceneObject& root) { root.AddComponent<Recorder>()->label = "wheel"; }};
  engine::Template cart{"Cart", [&](SceneObject& root) {
                          root.AddComponent<Recorder>()->label = "cart";
                          // Two inner copies are made while the cart is still being built, so
                          // their hooks must not run when the inner Instantiate returns.
                          for (int i = 0; i < 2; ++i) engine::Instantiate(wheel, &root.transform());
                          Calls().push_back("cart built");
                        }};
  SceneObject* copy = engine::Instantiate(cart);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().childCount(), 2u);
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().front(), "cart built") << "no hook ran while the outer template was being built";
  // One cart and two wheels are expected to wake; the first letter of the label picks the count.
  for (const char* label : {"cart", "wheel"})
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), std::string(label) + ".Awake"), label[0] == 'c' ? 1 : 2) << label;
}

// An inactive template gives an inactive copy whose components wake on first activation.
TEST(Lifecycle, InactiveTemplateWakesWhenActivated) {
  engine::Engine e;
  Calls().clear();
  // The trailing false makes the template inactive.
  engine::Template t{"Sleeper", [](SceneObject& root) { root.AddComponent<Recorder>()->label = "s"; }, false};
  SceneObject* copy = engine::Instantiate(t);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->activeSelf());
  e.Step(0.016f);
  EXPECT_TRUE(Calls().empty()) << "nothing runs on an inactive copy";
  copy->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  e.Step(0.016f);
  // The log was not cleared after the activation, so this counts Start over the whole life of the
  // copy.
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "s.Start"), 1);
}

// Destroy with a delay counts game time: the object lives until the delay is over, then goes
// in that frame's destroy phase, once.
TEST(Lifecycle, DestroyWithADelayWaitsForGameTime) {
  engine::Engine e;
  Calls().clear();
  auto* o = SceneObject::Create("doomed");
  o->AddComponent<Recorder>()->label = "d";
  Ref<SceneObject> ref(o);
  engine::Destroy(o, 0.5f);
  engine::Destroy(o, 2.0f);  // a later request does not postpone the first
  engine::Time::SetTimeScale(0.5f);
  // 45 frames of 0.02 s at half scale are 0.45 s of game time but 0.9 s of real time. A delay
  // counted in real time would already have ended.
  for (int i = 0; i < 45; ++i) e.Step(0.02f);  // 0.45 s of game time
  EXPECT_TRUE(ref) << "alive before its time";
  engine::Time::SetTimeScale(1.0f);
  // At full scale four frames add 0.08 s, which brings the total to 0.53 s, past the 0.5 s delay.
  for (int i = 0; i < 4; ++i) e.Step(0.02f);
  EXPECT_FALSE(ref) << "gone once half a second of game time has passed";
  // Another 2.4 s carries the clock past the second request's 2 s, which must not destroy the
  // object again.
  for (int i = 0; i < 120; ++i) e.Step(0.02f);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "d.OnDestroy"), 1);
}

TEST(Lifecycle, SceneLoadKeepsMarkedObjectsAndReportsTheName) {
  engine::Engine e;
  int built = 0;
  // Both builders count into built, so the total at the end shows that each scene was built once
  // and the unknown one not at all.
  e.scenes().RegisterScene("Menu", [&](engine::Scene&) { SceneObject::Create("menuThing"); ++built; });
  e.scenes().RegisterScene("Game", [&](engine::Scene&) { SceneObject::Create("gameThing"); ++built; });
  std::string announced;
  e.scenes().sceneLoaded.Add([&](const std::string& n) { announced = n; });
  e.scenes().LoadScene("Menu");
  // Created after Menu is loaded, so it is an extra object in that scene, and only its mark can
  // carry it through the next load.
  auto* keeper = SceneObject::Create("keeper");
  keeper->DontDestroyOnLoad();
  Ref<SceneObject> menuThing = e.Find("menuThing");
  // Checked first, so that the empty handle after the load means the object was destroyed and not
  // that it was never found.
  ASSERT_TRUE(menuThing);
  e.Step(0.016f);
  e.scenes().LoadScene("Game");  // outside a frame: at once
  EXPECT_EQ(e.scenes().activeSceneName(), "Game");
  EXPECT_EQ(announced, "Game");
  EXPECT_FALSE(menuThing);
  EXPECT_NE(e.Find("keeper"), nullptr);
  EXPECT_NE(e.Find("gameThing"), nullptr);
  e.scenes().LoadScene("Nowhere");  // logged, ignored
  EXPECT_EQ(e.scenes().activeSceneName(), "Game");
  EXPECT_EQ(built, 2);
}

TEST(Lifecycle, ComponentDestroyedAloneLeavesTheObject) {
  engine::Engine e;
  auto* o = SceneObject::Create("o");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> h = r;
  engine::DestroyImmediate(r);
  EXPECT_FALSE(h);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  e.Step(0.016f);
  // The count is zero although the object still has its transform, so the transform is not counted
  // as a component.
  EXPECT_EQ(o->componentCount(), 0u);
}

}  // namespace
