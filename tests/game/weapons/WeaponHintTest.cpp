#include <gtest/gtest.h>

#include "game/weapons/UIWeaponHint.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponData.h"

namespace {

using namespace Quillon::Weapons;

TEST(WeaponHint, SaysWhatTheSelectedWeaponWants) {
  WeaponData aimed;
  aimed.IsTargettable = true;
  WeaponData plain;
  struct Case {
    WeaponType type;
    const WeaponData* data;
    const char* expected;
  } cases[] = {
      {WeaponType::DEFAULT, &aimed, "Press on your target, drag the way the W should fly, let go"},
      {WeaponType::DEFAULT, &plain, "Tap anywhere in space to use the W"},
      {WeaponType::HOLD_TO_FIRE, &plain, "Hold anywhere in space to fire the W"},
      {WeaponType::REMOTE, &plain, "Tap to place the W, then detonate"},
      {WeaponType::CONTROLLABLE, nullptr, "Tap to place the W and fly it"},
  };
  for (const Case& c : cases) {
    WeaponTemplate w{{"W", nullptr}, c.type, c.data};
    EXPECT_EQ(UIWeaponHint::HintFor(&w), c.expected);
  }
  EXPECT_EQ(UIWeaponHint::HintFor(nullptr), "Pick a weapon below, then use it in space");
}

TEST(WeaponHint, FollowsTheSelection) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create("Hint");
  auto* text = o->AddComponent<engine::ui::Text>();
  o->AddComponent<UIWeaponHint>()->text = text;
  WeaponTemplate w{{"Rock", nullptr}, WeaponType::DEFAULT, nullptr};
  WeaponController::SelectWeapon(nullptr);
  e.Step(0.016f);
  EXPECT_EQ(text->text, UIWeaponHint::HintFor(nullptr));
  WeaponController::SelectWeapon(&w);
  e.Step(0.016f);
  EXPECT_EQ(text->text, "Tap anywhere in space to use the Rock");
  WeaponController::SelectWeapon(nullptr);
}

}  // namespace
