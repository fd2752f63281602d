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

TEST(WeaponHint, WeaponsSayWhatTheyWantInWholeSentences) {
  // Weapons whose kind of use does not say it all have a sentence of their own.
  WeaponTemplate mine{{"Mine", nullptr}, WeaponType::DEFAULT, nullptr};
  EXPECT_EQ(UIWeaponHint::HintFor(&mine), "Tap to lay a mine: whatever touches it sets it off");
  WeaponTemplate charge{{"C4", nullptr}, WeaponType::REMOTE, nullptr};
  EXPECT_NE(UIWeaponHint::HintFor(&charge).find("Detonate"), std::string::npos);
  // Names read with spaces, and a place can sit anywhere in a sentence.
  WeaponTemplate orb{{"Space_Rock", nullptr}, WeaponType::HOLD_TO_FIRE, nullptr};
  EXPECT_EQ(UIWeaponHint::HintFor(&orb), "Hold anywhere in space to fire the Space Rock");
  EXPECT_EQ(UIWeaponHint::Format("{1} then {0}, {2}", "a", "b"), "b then a, {2}");
  EXPECT_EQ(UIWeaponHint::RefusalFor(&orb, 3), "Only 3 of the Space Rock at a time: wait for one to land");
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

TEST(WeaponHint, SaysWhyAUseWasRefusedThenGoesBack) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create("Hint");
  auto* text = o->AddComponent<engine::ui::Text>();
  o->AddComponent<UIWeaponHint>()->text = text;
  struct Rock : Weapon {
    void OnInitialiseWeapon(const RaycastHit&) override {}
    void OnUseWeapon() override { isActive = true; }
  };
  WeaponData data;
  data.MaximumInstances = 1;
  WeaponTemplate w{{"Rock", [](engine::SceneObject& r) { r.AddComponent<Rock>(); }}, WeaponType::DEFAULT, &data};
  auto* controller = engine::SceneObject::Create("Weapons")->AddComponent<WeaponController>();
  WeaponController::SelectWeapon(&w);
  e.Step(0.016f);
  const std::string hint = text->text;
  WeaponController::UseWeapon(RaycastHit{});
  WeaponController::UseWeapon(RaycastHit{});
  e.Step(0.016f);
  EXPECT_EQ(text->text, "Only 1 Rock at a time: wait for it to land");
  EXPECT_EQ(controller->_activeWeaponsInScene.size(), 1u);
  for (int i = 0; i < 140; ++i) e.Step(0.016f);
  EXPECT_EQ(text->text, hint) << "the hint comes back after a moment";
}

}  // namespace
