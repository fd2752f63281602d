/*
 * Checks object pooling from the bare container up to the manager that serves whole templates. The
 * first tests drive Pool and AutoComponentTemplatePool directly: growing, handing out, returning
 * and replacing destroyed elements. The PoolManagerTest fixture then goes through
 * ObjectPoolManager, which keeps one pool per template address, and through the static helpers on
 * Poolable, which fall back to plain cloning and destroying. Many checks need an engine step
 * first, because pre-pooling, the return of finished effects and deferred destruction happen
 * during a frame. Two small components used beside the pools are tested as well.
 */
#include <gtest/gtest.h>

#include "game/foundation/ObjectPoolManager.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/foundation/ParticleRemoval.h"
#include "game/foundation/PolygonPointsGenerator.h"
#include "game/foundation/Pool.h"
#include "game/foundation/Poolable.h"

namespace {

using Quillon::Utilities::AutoComponentTemplatePool;
using Quillon::Utilities::ObjectPoolManager;
using Quillon::Utilities::Pool;

// Equality looks at id alone, so a copy whose resets differ still counts as the same element when
// it is returned or looked up.
struct Box {
  int id = 0;
  int resets = 0;
  bool operator==(const Box& o) const { return id == o.id; }
};

TEST(Pool, PlainPoolRules) {
  int made = 0;
  // The factory numbers boxes from 1, so made is both the count of boxes built and the id of the
  // newest.
  Pool<Box> pool([&] { return Box{++made}; }, [](Box& b) { ++b.resets; }, 0);
  EXPECT_TRUE(pool.all().empty());

  Box a = pool.Get();  // empty pool grows by exactly one
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(pool.Contains(a));
  EXPECT_EQ(a.resets, 1) << "Get() applies the pool's reset";
  Box b = pool.Get();
  pool.Return(a);
  pool.Return(b);
  pool.Return(b);  // second return ignored
  pool.Return(Box{99});  // foreign ignored
  EXPECT_EQ(pool.available().size(), 2u);
  // The boxes went back as 1 then 2, so box 2 comes out first and box 1 next. Passing nullptr
  // takes the place of the pool's own reset for that call.
  EXPECT_EQ(pool.Get(nullptr).id, b.id) << "last in, first out; no reset without an override";
  EXPECT_EQ(pool.Get().id, a.id);

  int pre = 0;
  // Both boxes are out at this point, so the callback runs twice, once for each before it goes
  // back.
  pool.ReturnAll([&](Box&) { ++pre; });
  EXPECT_EQ(pre, 2);
  EXPECT_EQ(pool.available().size(), 2u);
}

TEST(Pool, ConstructionErrors) {
  EXPECT_THROW(Pool<Box>(nullptr), std::invalid_argument);
  try {
    Pool<Box> p(nullptr);
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("factory"), std::string::npos);
  }
  // The factory is valid, so construction succeeds. The override returns a box without adding it
  // to the pool, so Get() still finds nothing available after growing and has to throw instead of
  // looping or reading an empty list.
  struct NeverGrows : Pool<Box> {
    NeverGrows() : Pool<Box>([] { return Box{}; }) {}
    Box AddNewElement() override { return Box{}; }  // makes nothing
  } broken;
  try {
    broken.Get();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Failed to grow pool");
  }
}

struct Effect : engine::Behaviour {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// The capacity is captured by value because the builder runs later, after this function has
// returned.
engine::Template EffectTemplate(int capacity) {
  return {"Effect", [capacity](engine::SceneObject& root) {
            root.AddComponent<Poolable>()->initialPoolCapacity = capacity;
            root.AddComponent<Effect>();
          }};
}

TEST(Pool, ComponentPoolActivityFollowsOutState) {
  engine::Engine e;
  engine::Template t = EffectTemplate(3);
  // The pool is sized by its constructor argument, so the 3 stored on the template's Poolable
  // plays no part here.
  AutoComponentTemplatePool<Effect> pool(&t, 0);
  EXPECT_EQ(e.objectCount(), 0u) << "capacity 0 clones nothing until the first Get";
  pool.Grow(2);
  for (auto& el : pool.all()) EXPECT_FALSE(el->sceneObject().activeSelf());
  engine::Ref<Effect> out = pool.Get();
  EXPECT_TRUE(out->sceneObject().activeSelf());
  pool.Return(out);
  EXPECT_FALSE(out->sceneObject().activeSelf());
}

TEST(Pool, DestroyedElementsAreNeverHandedOut) {
  engine::Engine e;
  engine::Template t = EffectTemplate(3);
  AutoComponentTemplatePool<Effect> pool(&t, 2);
  // The objects are destroyed without telling the pool, leaving it with two dead references. Get()
  // must drop both and clone one replacement, which is why a single element remains.
  for (auto& el : pool.all()) engine::DestroyImmediate(&el->sceneObject());
  engine::Ref<Effect> out = pool.Get();
  ASSERT_TRUE(out);
  EXPECT_EQ(pool.all().size(), 1u);
}

class PoolManagerTest : public ::testing::Test {
 protected:
  // The engine has to exist before SetUp() creates the manager's object in it. The manager pointer
  // is a plain view of a component the fixture does not delete.
  engine::Engine e;
  ObjectPoolManager* manager = nullptr;
  void SetUp() override {
    manager = engine::SceneObject::Create("Pools")->AddComponent<ObjectPoolManager>();
  }
};

TEST_F(PoolManagerTest, UnlistedTemplateGetsItsCapacityOnFirstUse) {
  engine::Template t = EffectTemplate(10);
  Poolable* p = manager->GetPoolable(t);  // before the manager's first frame: pools already exist
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->sceneObject().activeInHierarchy());
  EXPECT_EQ(p->transform().parent(), &manager->transform());
  auto& pool = *manager->pools().at(&t);
  EXPECT_EQ(pool.all().size(), 10u);
  EXPECT_EQ(pool.available().size(), 9u);
  EXPECT_EQ(p->pool.get(), &pool);
}

TEST_F(PoolManagerTest, PrePoolsListedTemplatesAndStopsAtADuplicate) {
  engine::Template a = EffectTemplate(2), b = EffectTemplate(3);
  // The first entry gets a pool and the repeated one ends the pass, so b is not reached and the
  // count stays at 1. It gets its pool on request instead.
  manager->poolables = {&a, nullptr, &a, &b};
  e.Step(0.016f);
  EXPECT_EQ(manager->pools().size(), 1u);
  EXPECT_EQ(manager->pools().at(&a)->all().size(), 2u);
  EXPECT_NE(manager->GetPoolable(b), nullptr) << "still pooled lazily";
}

TEST_F(PoolManagerTest, ClearForgetsPoolsDestroysIdleElementsAndOutElementsGoBackToTheOldPool) {
  engine::Template t = EffectTemplate(4);
  Poolable* out = manager->GetPoolable(t);
  // Holding the shared pointer keeps the old pool available for inspection once the manager has
  // let go of it.
  std::shared_ptr<Poolable::PoolType> oldPool = out->pool;
  manager->Clear();
  e.Step(0.016f);
  EXPECT_TRUE(manager->pools().empty());
  EXPECT_EQ(e.objectCount(), 2u) << "manager + the element still out; idle clones are gone";
  // The manager no longer lists this pool, so the element finds its way back through its own pool
  // pointer. One available element means the three idle clones were dropped from the old pool too.
  manager->ReturnPoolable(out);
  EXPECT_FALSE(out->sceneObject().activeSelf());
  EXPECT_EQ(oldPool->available().size(), 1u);
  Poolable* fresh = manager->GetPoolable(t);
  EXPECT_NE(fresh->pool, oldPool) << "a new set is cloned";
  EXPECT_EQ(manager->pools().at(&t)->all().size(), 4u);
}

TEST_F(PoolManagerTest, FinishedEffectGoesBackTheSameFrame) {
  engine::Template t{"Spark", [](engine::SceneObject& root) {
                       root.AddComponent<Poolable>()->initialPoolCapacity = 2;
                       root.AddComponent<engine::ParticleSystem>();
                     }};
  Poolable* p = manager->GetPoolable(t);
  ASSERT_TRUE(p->ps);
  p->ps->Play();
  e.Step(0.016f);
  EXPECT_TRUE(p->sceneObject().activeSelf());
  // Clearing as well as stopping leaves no live particles, so the effect counts as finished in the
  // very next step rather than after its particles fade.
  p->ps->Stop(engine::ParticleStopBehaviour::StopEmittingAndClear);
  e.Step(0.016f);
  EXPECT_FALSE(p->sceneObject().activeSelf());
  EXPECT_EQ(manager->pools().at(&t)->available().size(), 2u);
}

TEST_F(PoolManagerTest, AnEffectHandedOutThatNeverPlaysGoesStraightBack) {
  engine::Template t{"Puff", [](engine::SceneObject& root) {
                       root.AddComponent<Poolable>()->initialPoolCapacity = 2;
                       // With playOnAwake off, nothing starts the system after it is handed out,
                       // so the first step already finds it idle and returns it.
                       root.AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
                     }};
  Poolable* p = manager->GetPoolable(t);
  ASSERT_TRUE(p && p->ps);
  EXPECT_EQ(manager->pools().at(&t)->available().size(), 1u);
  e.Step(0.016f);
  EXPECT_FALSE(p->sceneObject().activeSelf());
  EXPECT_EQ(manager->pools().at(&t)->available().size(), 2u);
}

// A template without a Poolable cannot be pooled: it is found out once, logged once, and every
// request after that gets a plain clone, one build each.
TEST_F(PoolManagerTest, ATemplateWithoutPoolableIsLoggedOnceAndClonedPlainly) {
  int builds = 0;
  const engine::Template plain{"Plain", [&](engine::SceneObject&) { ++builds; }};
  manager->poolables = {&plain};
  engine::Log::ClearRecent();
  e.Step(0.016f);
  EXPECT_TRUE(manager->pools().empty());
  EXPECT_EQ(builds, 1) << "one clone to find out";
  std::vector<engine::Ref<engine::SceneObject>> out;
  for (int i = 0; i < 3; ++i) {
    // The manager answers null without building, and TryGetPoolable then makes the plain clone.
    // Three rounds add three builds to the one from pre-pooling, giving 4.
    EXPECT_EQ(manager->GetPoolable(plain), nullptr);
    out.emplace_back(Poolable::TryGetPoolable(plain));
  }
  EXPECT_EQ(builds, 4) << "then one build per request";
  for (const auto& o : out) {
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->activeInHierarchy());
  }
  const std::string log = engine::Log::RecentText();
  const size_t first = log.find("Template 'Plain' has no component");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Template 'Plain' has no component", first + 1), std::string::npos) << "logged once: " << log;
}

TEST_F(PoolManagerTest, ACapacityOfZeroKeepsNoIdleClone) {
  int builds = 0;
  const engine::Template none{"None", [&](engine::SceneObject& root) {
                                ++builds;
                                root.AddComponent<Poolable>()->initialPoolCapacity = 0;
                              }};
  const engine::Template lazy{"Lazy", [&](engine::SceneObject& root) {
                                ++builds;
                                root.AddComponent<Poolable>()->initialPoolCapacity = 0;
                              }};
  manager->poolables = {&none};
  e.Step(0.016f);
  e.Step(0.016f);
  EXPECT_TRUE(manager->pools().at(&none)->all().empty()) << "pre-pooled with nothing idle";
  EXPECT_EQ(e.objectCount(), 1u) << "the manager alone";

  // Restarting the count leaves out the build spent on pre-pooling the other template.
  builds = 0;
  Poolable* first = manager->GetPoolable(lazy);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(builds, 1) << "a first request makes the one clone it hands out";
  EXPECT_TRUE(manager->pools().at(&lazy)->available().empty());
  manager->ReturnPoolable(first);
  EXPECT_EQ(manager->GetPoolable(lazy), first) << "and reuses it once back";
  EXPECT_EQ(builds, 1);
}

TEST(PolygonPointsGenerator, CopiesTheOutlineOfThePolygonCollider) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create("o");
  // The object stays inactive while it is put together, so the generator wakes after the collider
  // already has its points.
  o->SetActive(false);
  const std::vector<glm::vec2> outline = {{0, 0}, {2, 0}, {1, 3}};
  o->AddComponent<engine::PolygonCollider2D>()->SetPoints(outline);
  auto* g = o->AddComponent<PolygonPointsGenerator>();
  o->SetActive(true);
  EXPECT_EQ(g->points, outline);
}

TEST_F(PoolManagerTest, TryPoolAndTryGetPoolable) {
  engine::Template t = EffectTemplate(2);
  engine::SceneObject* pooled = Poolable::TryGetPoolable(t);
  Poolable::TryPool(pooled);
  EXPECT_FALSE(pooled->activeSelf());
  EXPECT_TRUE(pooled->IsAlive());

  engine::Ref<engine::SceneObject> plain = engine::SceneObject::Create("plain");
  Poolable::TryPool(plain.get());
  e.Step(0.016f);
  EXPECT_FALSE(plain) << "no Poolable: destroyed";

  // With the manager gone, the same template takes the fallback path: the clone is usable but
  // belongs to no pool.
  engine::DestroyImmediate(&manager->sceneObject());
  engine::SceneObject* clone = Poolable::TryGetPoolable(t);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetComponent<Poolable>()->pool, nullptr) << "no manager: a fresh clone";
}

TEST(ParticleRemoval, DestroysItsObjectAfterRemovalTime) {
  engine::Engine e;
  engine::Template t{"Spark", [](engine::SceneObject& r) { r.AddComponent<ParticleRemoval>()->removalTime = 0.5f; }};
  engine::Ref<engine::SceneObject> o = engine::Instantiate(t);
  // 24 steps of 0.02 reach 0.48, just short of 0.5, and three more reach 0.54. Neither check falls
  // on 0.5 itself, where rounding could decide the result.
  for (int i = 0; i < 24; ++i) e.Step(0.02f);
  EXPECT_TRUE(o);
  for (int i = 0; i < 3; ++i) e.Step(0.02f);
  EXPECT_FALSE(o);
}

}  // namespace
