// The border: its size and ring, the push back at two masses, the weapons it lets pass, the
// weapons' border test against the real ring, and a second border in one scene.
#include <cmath>

#include "PlayAreaFixture.h"
#include "engine/render/Shader.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponWorld.h"

namespace {

using Quillon::Weapons::WeaponData;
using Quillon::Weapons::WeaponWorld;
using vctest::PlainWeapon;

// Puts the border into a small engine world and checks what it does to bodies, weapons and
// published values. The tests that watch motion place bodies past the radius of 250, step the
// engine by 0.02 s and read back velocity or distance from the centre. Size and force are checked
// directly, without a step. Borders, the shader globals and WeaponWorld are reached through static
// access, so a size set on one border shows in all three places.
class Border : public vctest::PlayAreaFixture {};

TEST_F(Border, SizeScalesTheRingAndPublishesItsRadius) {
  Borders* b = AddBorder();
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->totalBorderSize(), 250.0f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_BorderSize"), 250.0f);
  // The argument is a factor on the base radius, not a radius: 2 * 250 = 500.
  b->SetBorderSize(2.0f);
  EXPECT_FLOAT_EQ(b->totalBorderSize(), 500.0f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_BorderSize"), 500.0f);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(WeaponWorld::Get().BorderScale(), 2.0f);
  // Sizes no play area can have are refused.
  for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    // A refused value must keep the size last accepted, so 500 is expected here and not the base
    // 250.
    b->SetBorderSize(bad);
    EXPECT_FLOAT_EQ(b->totalBorderSize(), 500.0f) << bad;
  }
}

TEST_F(Border, ForceIsMinusPositionTimesMassForLightBodiesOnly) {
  struct Case {
    float mass;
    glm::vec2 force;
  };
  // The rule changes at mass 10. Below it the force is -position * mass, so 300 * 4 = 1200 and 300
  // * 9.99 = 2997; from 10 upwards it is -position alone, so 10 and 40 both give 300.
  for (const Case c : {Case{4.0f, {-1200.0f, 0.0f}}, Case{40.0f, {-300.0f, 0.0f}}, Case{10.0f, {-300.0f, 0.0f}},
                       Case{9.99f, {-2997.0f, 0.0f}}}) {
    const glm::vec2 f = Borders::BorderForce({300.0f, 0.0f}, c.mass);
    EXPECT_NEAR(f.x, c.force.x, 0.01f) << c.mass;
    EXPECT_FLOAT_EQ(f.y, 0.0f);
  }
}

TEST_F(Border, BodiesOutsideComeBackWithinAFewSeconds) {
  AddBorder();
  engine::Rigidbody2D* light = Ball("Light", {300.0f, 0.0f}, 4.0f);
  engine::Rigidbody2D* heavy = Ball("Heavy", {0.0f, -300.0f}, 40.0f);
  engine::Rigidbody2D* inside = Ball("Inside", {100.0f, 100.0f}, 4.0f);
  // Minus one means not back yet; the first time inside the radius is kept, even if the body later
  // swings out again.
  float lightBack = -1.0f, heavyBack = -1.0f;
  // Stepped by hand instead of through Run, because the moment of each crossing is needed. With
  // acceleration -p the light body goes from 300 to 250 in about acos(250/300) = 0.59 s; at mass
  // 40 this takes sqrt(40) times as long, about 3.7 s, ignoring any damping.
  for (float t = 0.0f; t < 8.0f; t += 0.02f) {
    engine_->Step(0.02f);
    if (lightBack < 0.0f && glm::length(light->position()) < 250.0f) lightBack = t;
    if (heavyBack < 0.0f && glm::length(heavy->position()) < 250.0f) heavyBack = t;
  }
  EXPECT_GE(lightBack, 0.0f);
  EXPECT_LT(lightBack, 1.5f) << "a light body is accelerated by -p whatever its mass";
  EXPECT_GE(heavyBack, 0.0f);
  EXPECT_LT(heavyBack, 5.0f) << "a heavy one by -p / mass";
  EXPECT_GT(heavyBack, lightBack);
  // The point (100, 100) is about 141 from the centre, well within 250.
  EXPECT_FLOAT_EQ(glm::length(inside->velocity()), 0.0f) << "nothing inside the play area is pushed";
}

TEST_F(Border, FlyingWeaponsAndWeaponsThatDoNotAskPassUntouched) {
  AddBorder();
  WeaponData bound, free;
  bound.IsImpactedByBorders = true;
  struct Case {
    const char* name;
    const WeaponData* data;
    bool active;
    bool pushed;
  };
  // A weapon is pushed only when it has data, that data asks for it and the weapon is not active;
  // each other row breaks one or more of these conditions.
  const Case cases[] = {{"RestingBound", &bound, false, true},
                        {"FlyingBound", &bound, true, false},
                        {"RestingFree", &free, false, false},
                        {"FlyingFree", &free, true, false},
                        {"NoData", nullptr, false, false}};
  std::vector<engine::Rigidbody2D*> bodies;
  float y = -200.0f;
  for (const Case& c : cases) {
    // At x = 320 a body is outside the ring whatever its y, and the 100 between neighbours keeps
    // bodies of radius 1 from touching.
    engine::Rigidbody2D* rb = Ball(c.name, {320.0f, y}, 2.0f);
    y += 100.0f;
    auto* w = rb->sceneObject().AddComponent<PlainWeapon>();
    w->data = c.data;
    w->isActive = c.active;
    EXPECT_EQ(Borders::Pushes(rb->sceneObject()), c.pushed) << c.name;
    bodies.push_back(rb);
  }
  Run(0.5f);
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_EQ(bodies[i]->velocity().x < -1.0f, cases[i].pushed) << cases[i].name;
}

TEST_F(Border, WeaponsFindTheRealRingOnEverySideFromInsideOnly) {
  AddBorder();
  auto make = [](const char* name, glm::vec2 at) {
    auto* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    return o->AddComponent<PlainWeapon>();
  };
  engine_->Step(0.02f);
  EXPECT_TRUE(make("Inside", {20.0f, 30.0f})->WithinBorderBounds());
  EXPECT_TRUE(make("NearTheEdge", {-240.0f, 0.0f})->WithinBorderBounds());
  EXPECT_FALSE(make("Beyond", {1200.0f, 0.0f})->WithinBorderBounds());
  EXPECT_FALSE(make("FarBeyond", {0.0f, -5000.0f})->WithinBorderBounds());
}

TEST_F(Border, ARockThatIgnoresTheBorderIsNotPushedButOthersAre) {
  AddBorder();
  engine::Rigidbody2D* ignoring = Ball("Ignoring", {320.0f, 0.0f}, 2.0f);
  engine::Rigidbody2D* plain = Ball("Plain", {-320.0f, 0.0f}, 2.0f);
  engine_->Step(0.02f);
  WeaponWorld::Get().IgnoreBorderCollisions(ignoring->sceneObject());
  Run(0.5f);
  EXPECT_FLOAT_EQ(ignoring->velocity().x, 0.0f);
  // The control body starts on the negative side, so its push inward has a positive x.
  EXPECT_GT(plain->velocity().x, 1.0f);
}

TEST_F(Border, ASecondBorderLeavesTheFirstInCharge) {
  Borders* first = AddBorder();
  engine::SceneObject* second = engine::Instantiate(PlayAreaContent::BorderTemplate());
  engine_->Step(0.02f);
  EXPECT_EQ(Borders::instance.get(), first);
  EXPECT_EQ(second->GetComponent<Borders>(), nullptr) << "the second border's component removed itself";
  // A size other than 1 is set first, so that the reset to 1 checked after the destruction can be
  // told from a value that never changed.
  first->SetBorderSize(1.5f);
  engine::Destroy(&first->sceneObject());
  engine_->Step(0.02f);
  EXPECT_FALSE(Borders::instance);
  EXPECT_FLOAT_EQ(Borders::borderSize, 1.0f) << "nothing of the last border outlives it";
  EXPECT_FLOAT_EQ(WeaponWorld::Get().BorderScale(), 1.0f);
}

}  // namespace
