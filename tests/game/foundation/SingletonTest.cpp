/*
 * Checks that a second Manager awakened while the first is alive removes its own scene object and
 * not the first's, and that a new one can take over once the first is destroyed.
 */
#include <gtest/gtest.h>

#include "game/foundation/Singleton.h"

namespace {

struct Manager : Quillon::Utilities::Singleton<Manager> {
  int awakeWork = 0;
  void Awake() override {
    Singleton::Awake();
    // The base Awake runs first because it settles whether this copy is a duplicate; a duplicate
    // stops here with awakeWork still 0.
    if (isDuplicate()) return;
    ++awakeWork;
  }
};

TEST(Singleton, DuplicateDestroysItsOwnObjectAndLeavesTheInstance) {
  engine::Engine e;
  auto* first = engine::SceneObject::Create("first")->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance(), first);
  engine::Ref<engine::SceneObject> dupObject = engine::SceneObject::Create("dup");
  auto* dup = dupObject->AddComponent<Manager>();
  EXPECT_EQ(dup->awakeWork, 0);
  EXPECT_EQ(Manager::instance(), first);
  e.Step(0.016f);
  EXPECT_FALSE(dupObject);
  EXPECT_EQ(Manager::instance(), first) << "destroying a duplicate must not clear the instance";

  engine::DestroyImmediate(&first->sceneObject());
  EXPECT_FALSE(Manager::instanceExists());
  auto* next = engine::SceneObject::Create("next")->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance(), next);
}

}  // namespace
