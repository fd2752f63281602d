// The space worm in a running engine with physics: how its pieces are laid out and follow,
// how links tear and pieces are shot out of the chain, how often it bites, its damage tint.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/foundation/Layers.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/Spaceworm.h"
#include "game/foundation/PilotStick.h"
#include "game/foundation/Service.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/SpacewormContent.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace {

using namespace Quillon::Weapons;

// The scene's physics, with stand-in planets: colliders marked as chunks take the bites.
struct BiteWorld : WeaponWorld {
  std::set<const engine::SceneObject*> chunks;
  // Game time of each bite, so tests can check the gaps between bites and not just their number.
  std::vector<float> bitesAt;
  // The installed world is global. It is set for the life of this object and cleared in the
  // destructor, so nothing later reaches a destroyed one.
  BiteWorld() { Install(this); }
  ~BiteWorld() override { Install(nullptr); }
  bool IsVoxelChunk(const engine::SceneObject& o) override { return chunks.count(&o) > 0; }
  void ObjectImpact(engine::SceneObject&, glm::vec3, float, float, bool) override {
    bitesAt.push_back(engine::Time::time());
  }
};

WeaponData WormData() {
  WeaponData d;
  d.name = "Spaceworm";
  d.MaximumInstances = 1;
  d.Radius = 8.0f;
  d.Speed = 30.0f;
  d.Intensity = 3.0f;
  return d;
}

// Each test gets a fresh engine with real physics. The worm is laid through the controller, as in
// play, and time moves on only through explicit steps.
class WormScene : public ::testing::Test {
 protected:
  // The engine has to come first, since the objects below are created in it. Input is reset and
  // the random seed fixed because both would otherwise carry over from an earlier test.
  WormScene() : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(9);
    engine::Input::Reset();
    controller_ = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    dispatch_ = engine::SceneObject::Create("Dispatch")->AddComponent<CollisionController>();
    content_ = &RegisterSpacewormContent(WormData());
  }
  // Members are destroyed in reverse order, which would take world_ away before the engine.
  // Resetting the engine here lets its objects go while the world is still installed. The stick
  // flag is static and is cleared here too, in case a failed assertion ended a test while it was
  // held.
  ~WormScene() override {
    WeaponController::_joystickIsDown = false;
    engine_.reset();
  }
  // Holds the stick at `amount`, as the on-screen stick would while the worm is piloted.
  void Steer(glm::vec2 amount) {
    // It is a component so that the scene owns it, and a PilotStick so that the service can hand
    // it out.
    struct HeldStick : engine::Component, Quillon::Utilities::PilotStick {
      glm::vec2 amount{0.0f};
      glm::vec2 StickAmount() const override { return amount; }
    };
    auto* stick = engine::SceneObject::Create("Stick")->AddComponent<HeldStick>();
    stick->amount = amount;
    Quillon::Utilities::Service<Quillon::Utilities::PilotStick>::Provide(stick);
  }
  // Returns null if the controller's current weapon is not a worm, so callers assert on the result
  // before using it.
  Spaceworm* Place(glm::vec2 at) {
    WeaponController::SelectWeapon(&content_->worm);
    RaycastHit hit;
    hit.point = glm::vec3(at, 0.0f);
    WeaponController::UseWeapon(hit);
    return dynamic_cast<Spaceworm*>(controller_->_instantiatedWeapon.get());
  }
  engine::SceneObject* Rock(glm::vec2 at, float radius, int layer = Layers::Obstacle) {
    engine::SceneObject* o = engine::SceneObject::Create("Rock");
    o->SetLayer(layer);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    return o;
  }
  void Run(float seconds) {
    // Rounds instead of truncating, because the quotient can fall just short of a whole number and
    // lose a step. Half a second gives 25 steps.
    const int frames = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < frames; ++i) engine_->Step(0.02f);
  }
  static glm::vec2 At(const engine::Ref<SpacewormBody>& p) { return glm::vec2(p->transform().position()); }

  std::unique_ptr<engine::Engine> engine_;
  BiteWorld world_;
  WeaponController* controller_ = nullptr;
  // Registers itself on its first frame; tests that hit before one call it directly.
  CollisionController* dispatch_ = nullptr;
  SpacewormContent* content_ = nullptr;
};

TEST_F(WormScene, PiecesStartSevenUnitsBehindTheHeadThenFiveBehindEachOtherAndOneAside) {
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  ASSERT_EQ(worm->snakeBodyObjs.size(), 3u);
  const glm::vec2 head(worm->transform().position());
  const glm::vec2 facing(worm->transform().right());
  EXPECT_NEAR(facing.x, -1.0f, 1e-5f) << "placed facing the world's centre";
  // With the head at (60, 0) facing left, the first piece belongs at (67, 0).
  EXPECT_NEAR(glm::distance(At(worm->snakeBodyObjs[0]), head - facing * 7.0f), 0.0f, 1e-4f);
  for (size_t i = 1; i < 3; ++i) {
    const auto& prev = worm->snakeBodyObjs[i - 1];
    // Facing left, a piece's up points down the screen, so the second goes to (67, 0) + (5, 0) +
    // (0, -1) = (72, -1). The tail is offset from the second piece's own, slightly turned facing,
    // so the chain bends.
    const glm::vec2 want = At(prev) - glm::vec2(prev->transform().right()) * 5.0f + glm::vec2(prev->transform().up());
    EXPECT_NEAR(glm::distance(At(worm->snakeBodyObjs[i]), want), 0.0f, 1e-4f) << "piece " << i;
    // Each piece faces the one before it.
    const glm::vec2 toLeader = glm::normalize(At(prev) - At(worm->snakeBodyObjs[i]));
    EXPECT_NEAR(glm::dot(glm::vec2(worm->snakeBodyObjs[i]->transform().right()), toLeader), 1.0f, 1e-4f);
  }
  EXPECT_EQ(worm->snakeBodyObjs.back()->sceneObject().name(), "SpacewormTail");
  EXPECT_TRUE(worm->bodyObjCreated);
}

TEST_F(WormScene, APieceMadeOnAnotherColliderDiesAndTheTailIsCutLooseOnTheFirstStep) {
  // Where the second piece will go: 5 behind the first along its facing, one unit aside.
  Rock({72.0f, -1.0f}, 0.8f);
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  ASSERT_EQ(worm->snakeBodyObjs.size(), 3u);
  EXPECT_TRUE(worm->snakeBodyObjs[1]->destroyed);
  // The dead piece no longer counts as attached, yet it keeps its place in the list until the
  // first step trims the chain.
  EXPECT_EQ(worm->AttachedPieces(), 2);
  // Copied out of the list, since the step removes this entry from it.
  const engine::Ref<SpacewormBody> tail = worm->snakeBodyObjs[2];
  engine_->Step(0.02f);
  ASSERT_EQ(worm->snakeBodyObjs.size(), 1u) << "the chain ends before the dead piece";
  EXPECT_TRUE(tail) << "the cut-off tail stays in the scene";
  // The first piece and the loose tail are left.
  EXPECT_EQ(SpacewormBody::LiveCount(), 2u);
}

TEST_F(WormScene, FollowingPiecesKeepTheirLinksAndAStretchedLinkTearsIntoAHingedChain) {
  Spaceworm* worm = Place({0.0f, 60.0f});
  ASSERT_TRUE(worm);
  // The worm was placed at (0, 60) facing the centre, so pushing the stick down makes it crawl
  // without turning.
  Steer(glm::vec2(0.0f, -2.0f));  // straight on, full speed
  Run(4.0f);
  const glm::vec2 head(worm->transform().position());
  // The head set out from y = 60, so a position below zero means it has covered more than 60
  // units.
  EXPECT_LT(head.y, 60.0f - 60.0f) << "crawled on for most of four seconds";
  ASSERT_EQ(worm->AttachedPieces(), 3);
  // The first link is measured from the anchor on the worm, not from the head's own position.
  glm::vec2 leader(worm->bodyAnchor->transform().position());
  for (const auto& p : worm->snakeBodyObjs) {
    const float link = glm::distance(leader, At(p));
    // A piece being pulled along trails a little beyond the rest length but must stay short of the
    // tearing point.
    EXPECT_GT(link, Spaceworm::kRestLength);
    EXPECT_LT(link, Spaceworm::kRestLength + Spaceworm::kTearStretch);
    leader = At(p);
  }
  // Yanked far ahead, the first link is stretched past 7 units: the whole chain comes off.
  worm->transform().SetPosition(worm->transform().position() + glm::vec3(0.0f, -30.0f, 0.0f));
  // The worm drops its pieces from its own list when the link tears, so they are copied first for
  // the hinge checks.
  const std::vector<engine::Ref<SpacewormBody>> pieces = worm->snakeBodyObjs;
  engine_->Step(0.02f);
  EXPECT_EQ(worm->AttachedPieces(), 0);
  EXPECT_EQ(SpacewormBody::LiveCount(), 3u);
  // Hinged head side to tail: piece 0 to piece 1, piece 1 to the tail.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    auto* hinge = pieces[i]->GetComponent<engine::HingeJoint2D>();
    ASSERT_TRUE(hinge) << "piece " << i;
    EXPECT_EQ(hinge->connectedBody(), pieces[i + 1]->rb.get());
  }
  EXPECT_FALSE(pieces.back()->GetComponent<engine::HingeJoint2D>());
}

TEST_F(WormScene, HoldingBiteOverAPlanetCarvesAtMostEveryTenthOfASecond) {
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  // Placed on the bite point itself, so the mouth is over the planet from the first step.
  engine::SceneObject* planet = Rock(glm::vec2(worm->bitePoint->transform().position()), 1.0f, Layers::Voxel);
  world_.chunks.insert(planet);
  WeaponController::_joystickIsDown = true;
  Run(2.0f);
  ASSERT_GE(world_.bitesAt.size(), 2u);
  EXPECT_LE(world_.bitesAt.size(), 20u) << "at most ten a second";
  // Bites can only fall on a step. If rounding makes one wait for a sixth step of 0.02, the gap is
  // 0.12 and two seconds give about 16, so 14 leaves some slack.
  EXPECT_GE(world_.bitesAt.size(), 14u) << "and close to that while held";
  // The total alone would let through a quick burst followed by a pause, so each gap is checked as
  // well.
  for (size_t i = 1; i < world_.bitesAt.size(); ++i)
    EXPECT_GE(world_.bitesAt[i] - world_.bitesAt[i - 1], Spaceworm::kBiteInterval - 1e-4f);
  EXPECT_EQ(worm->planetBites, static_cast<int>(world_.bitesAt.size()));
  EXPECT_TRUE(worm->animator->GetBool("Bite"));
  WeaponController::_joystickIsDown = false;
  const size_t held = world_.bitesAt.size();
  Run(0.5f);
  EXPECT_EQ(world_.bitesAt.size(), held) << "no bites once released";
  EXPECT_FALSE(worm->animator->GetBool("Bite"));
}

TEST_F(WormScene, DamageTintIsMeasuredAgainstTheStartingHitPointsAndNeverDividesByZero) {
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  EXPECT_FLOAT_EQ(worm->defaultHP, 300.0f);
  SpacewormBody* piece = worm->snakeBodyObjs[0].get();
  EXPECT_FLOAT_EQ(piece->defaultHP, 100.0f) << "set when the piece is made";
  // Through the one dispatch, as a weapon's blast would reach it.
  dispatch_->CheckCollisionObject(piece->sceneObject(), piece->transform().position(), 25.0f);
  EXPECT_FLOAT_EQ(piece->HP, 75.0f);
  // The tint is the share of the starting hit points lost: 25 of 100 here, and 30 of 300 for the
  // head below.
  EXPECT_FLOAT_EQ(piece->damageTint, 0.25f);
  dispatch_->CheckCollisionObject(worm->sceneObject(), worm->transform().position(), 30.0f);
  EXPECT_FLOAT_EQ(worm->HP, 270.0f);
  EXPECT_FLOAT_EQ(worm->damageTint, 0.1f);

  // A piece nobody spawned has no starting HP: it takes the damage and shows no tint.
  engine::SceneObject* loose = engine::Instantiate(content_->body, glm::vec3(0.0f, 40.0f, 0.0f));
  auto* stray = loose->GetComponent<SpacewormBody>();
  ASSERT_FLOAT_EQ(stray->defaultHP, 0.0f);
  stray->BodyPartHit(10.0f);
  EXPECT_FLOAT_EQ(stray->HP, 90.0f);
  EXPECT_FLOAT_EQ(stray->damageTint, 0.0f);
  EXPECT_FLOAT_EQ(SpacewormDamageTint(10.0f, 0.0f), 0.0f);
}

TEST_F(WormScene, TheHeadDyingTakesEveryPieceWithItAndEndsTheWeapon) {
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  const engine::Ref<Spaceworm> ref(worm);
  // One more than the head's 300 hit points.
  worm->BodyPartHit(301.0f);
  worm->BodyPartHit(50.0f);  // a second hit in the same frame changes nothing
  engine_->Step(0.02f);
  // The worm is gone after the step, so only the reference may be asked, not the pointer.
  EXPECT_FALSE(ref);
  EXPECT_EQ(SpacewormBody::LiveCount(), 0u);
  EXPECT_FALSE(controller_->_instantiatedWeapon);
}

TEST_F(WormScene, OnlyTheControllersCurrentWeaponIsSteered) {
  Spaceworm* worm = Place({60.0f, 0.0f});
  ASSERT_TRUE(worm);
  Steer(glm::vec2(-2.0f, 0.0f));
  Run(0.5f);
  EXPECT_TRUE(worm->IsSteered());
  // The worm faces left and moves towards smaller x, so the difference is the distance crawled.
  const float moved = 60.0f - worm->transform().position().x;
  EXPECT_GT(moved, 0.5f);
  // Another weapon becomes the current one: the worm coasts to rest, its pieces no longer follow.
  controller_->_instantiatedWeapon.Reset();
  EXPECT_FALSE(worm->IsSteered());
  auto* rb = worm->GetComponent<engine::Rigidbody2D>();
  // Stops the leftover motion, so any movement in the next half second could only come from
  // steering.
  rb->SetVelocity({0.0f, 0.0f});
  const glm::vec3 before = worm->transform().position();
  Run(0.5f);
  EXPECT_LT(glm::distance(before, worm->transform().position()), 0.05f);
}

}  // namespace
