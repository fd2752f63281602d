/*
 * Checks the sentence the weapon hint shows, first straight from HintFor and then through a live
 * UIWeaponHint stepped by an engine. The live tests wire the hint's text field by hand, set the
 * selection through WeaponController's static calls and step a frame before reading the text. The
 * selection is shared state rather than part of the scene, so it carries over from one engine to
 * the next.
 */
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
    // The two DEFAULT rows differ in IsTargettable alone, and the CONTROLLABLE row has no data at
    // all: its kind is enough to pick the sentence.
    WeaponType type;
    const WeaponData* data;
    const char* expected;
  } cases[] = {
      {WeaponType::DEFAULT, &aimed, "W: press on the target, drag the way it should fly, let go"},
      {WeaponType::DEFAULT, &plain, "W: tap anywhere in space to use it"},
      {WeaponType::HOLD_TO_FIRE, &plain, "W: hold anywhere in space to fire"},
      {WeaponType::REMOTE, &plain, "W: tap to place it, then detonate"},
      {WeaponType::CONTROLLABLE, nullptr, "W: tap to place it, then fly it"},
  };
  for (const Case& c : cases) {
    WeaponTemplate w{{"W", nullptr}, c.type, c.data};
    EXPECT_EQ(UIWeaponHint::HintFor(&w), c.expected);
  }
  EXPECT_EQ(UIWeaponHint::HintFor(nullptr), "Pick a weapon below, then use it in space");
}

// A weapon whose use its kind does not tell (a mine is tapped, but what then?) has a sentence
// of its own, which wins over the one for its kind.
TEST(WeaponHint, AWeaponWithItsOwnSentenceSaysIt) {
  WeaponData plain;
  WeaponTemplate mine{{"Mine", nullptr}, WeaponType::DEFAULT, &plain};
  EXPECT_EQ(UIWeaponHint::HintFor(&mine), "Tap to lay a mine: whatever touches it sets it off");
  WeaponTemplate charge{{"C4", nullptr}, WeaponType::REMOTE, &plain};
  EXPECT_EQ(UIWeaponHint::HintFor(&charge), "Tap to place remote charges, then press Detonate to set them off");
}

TEST(WeaponHint, FollowsTheSelection) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create("Hint");
  auto* text = o->AddComponent<engine::ui::Text>();
  o->AddComponent<UIWeaponHint>()->text = text;
  WeaponTemplate w{{"Rock", nullptr}, WeaponType::DEFAULT, nullptr};
  // Clears whatever an earlier test left selected, so the first frame shows the text for no
  // weapon.
  WeaponController::SelectWeapon(nullptr);
  e.Step(0.016f);
  EXPECT_EQ(text->text, UIWeaponHint::HintFor(nullptr));
  WeaponController::SelectWeapon(&w);
  e.Step(0.016f);
  EXPECT_EQ(text->text, "Rock: tap anywhere in space to use it");
  // w is a local: left selected, the static selection would point at a dead object once the test
  // returns.
  WeaponController::SelectWeapon(nullptr);
}

TEST(WeaponHint, SaysWhyAUseWasRefusedThenGoesBack) {
  engine::Engine e;
  auto* o = engine::SceneObject::Create("Hint");
  auto* text = o->AddComponent<engine::ui::Text>();
  o->AddComponent<UIWeaponHint>()->text = text;
  struct Rock : Weapon {
    void OnInitialiseWeapon(const RaycastHit&) override {}
    // Nothing here clears isActive again, so the first rock still fills the single slot when the
    // second use comes.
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
  EXPECT_EQ(text->text, "Rock: 1 at a time at most, wait for one to land");
  EXPECT_EQ(controller->_activeWeaponsInScene.size(), 1u);
  // 140 steps of 0.016 make 2.24 seconds, which must outlast the refusal message.
  for (int i = 0; i < 140; ++i) e.Step(0.016f);
  EXPECT_EQ(text->text, hint) << "the hint comes back after a moment";
}

}  // namespace
