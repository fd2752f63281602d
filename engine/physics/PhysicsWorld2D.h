#pragma once
// The 2D physics world: one Box2D world per engine, added by the application with
// engine.AddSystem(std::make_unique<PhysicsWorld2D>()). Objects kept across scene loads go on
// colliding with the next scene's, because there is only the one world.
//
// Each fixed step (after every FixedUpdate):
//   1. transforms that changed since the last step are pushed into their bodies (teleports,
//      scale and layer changes, colliders moved relative to their body), and bodies switched
//      on since the last step or query get their proxies, in one batch;
//   2. b2World::Step(dt, 8, 3); nothing of the game runs inside it;
//   3. body poses are written back into the transforms;
//   4. joints over their break limits break;
//   5. contact and trigger begin / stay / end are dispatched to every component of both
//      objects (and of the body's object when a collider sits on a child), from a snapshot;
//      a pair whose collider was destroyed or disabled meanwhile is skipped.
// Contacts are tracked per collider pair, not per Box2D fixture: a compound collider touching
// with several shapes gives one begin, and replacing its shapes does not end the contact.
// Stay is sent every step while touching and at least one of the two bodies is awake: a pair
// at rest (both asleep, or asleep on a static body) says nothing until it moves or parts.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision2D.h"
#include "engine/core/DebugShapes.h"
#include "engine/physics/ShapeSink.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Joint2D;

class PhysicsWorld2D final : public EngineSystem {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  // The world of the running engine, or null.
  static PhysicsWorld2D* Current();

  void PhysicsStep(float fixedDeltaTime) override;
  // Pushes changed transforms into bodies now (the step does this by itself).
  void SyncTransforms();

  void SetAllowSleeping(bool allow);
  bool allowSleeping() const;
  int velocityIterations = 8;
  int positionIterations = 3;

  void CollectDebugShapes(DebugShapes& out) const;

  size_t bodyCount() const;     // Box2D bodies, static ones included
  size_t rigidbodyCount() const { return bodies_.size(); }
  size_t colliderCount() const { return colliders_.size(); }
  size_t touchingPairCount() const { return previous_.size(); }
  // The Box2D world with every body switched on since the last step in it.
  b2World& box2d() {
    if (!pending_.empty()) EnablePending();
    return *world_;
  }

  // Gives switched-on bodies their proxies in one batch at the next step or query; off only
  // for benchmarks that show the difference.
  bool batchBodyEnabling = true;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  friend class Joint2D;
  friend class Physics2D;
  friend struct PhysicsQueryAccess;
  class Listener;

  // Colliders.
  void AttachCollider(Collider2D& c);
  void DetachCollider(Collider2D& c);
  void BuildFixtures(Collider2D& c);
  bool RebuildByIndex(Collider2D& c);
  bool MatchShapes(Collider2D& c);
  b2Fixture* CreateFixture(Collider2D& c, const ShapeDesc& d);
  void RefreshFixtureFlags(Collider2D& c);
  void Refilter(Collider2D& c);
  void RefilterAll();
  Rigidbody2D* FindRigidbodyFor(const Collider2D& c) const;
  void ComputeShapeTransform(const Collider2D& c, glm::mat2& linear, glm::vec2& translation) const;

  // Proxies.
  void SetSimulation(Rigidbody2D& rb, bool on);
  void DropPending(Rigidbody2D& rb);
  void EnablePending();

  // Bodies.
  void CreateBody(Rigidbody2D& rb);
  void DestroyBody(Rigidbody2D& rb);
  void AdoptColliders(Rigidbody2D& rb);
  void SyncBody(Rigidbody2D& rb);
  void SyncCollider(Collider2D& c);

  // Joints.
  void RegisterJoint(Joint2D& j);
  void UnregisterJoint(Joint2D& j);
  void ForgetJoint(Joint2D& j);
  b2Body* anchorBody();

  void CollectPairs();
  void Dispatch();

  struct BeginRecord {
    const b2Contact* contact;
    glm::vec2 relativeVelocity;  // body B minus body A, before the solver
  };
  struct PairState {
    uint64_t key = 0;
    ObjectId a, b;  // a has the lower serial
    bool trigger = false;
    glm::vec2 relativeVelocity{0.0f};  // b's body minus a's
    uint32_t firstPoint = 0, pointCount = 0;
    bool resting = true;  // neither body awake: no stay is sent
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    bool fromPrevious;
    uint32_t index;
  };
  struct RawPair {
    uint64_t key;
    uint32_t order;
    b2Contact* contact;
    Collider2D* a;
    Collider2D* b;
    bool swapped;
    bool resting;
  };

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  b2Body* anchorBody_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Rigidbody2D*> movers_;  // bodies with a MovePosition or MoveRotation for the next step
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<Rigidbody2D*> pending_;  // switched on, proxies not made yet
  uint32_t nextSerial_ = 1;
  uint32_t queryStamp_ = 0;
  bool inStep_ = false;
  // Change counts of every transform and layer when the world last looked at them all.
  uint64_t seenTransformChanges_ = 0, seenLayerChanges_ = 0;
  bool syncedOnce_ = false;

  // Scratch kept between steps so a step does not allocate once warmed up.
  struct ShapeKey {
    uint64_t key;
    uint32_t index;
  };
  std::vector<ShapeDesc> shapeScratch_;
  std::vector<uint64_t> keyScratch_;  // of shapeScratch_, in body space
  std::vector<ShapeKey> oldKeys_, newKeys_;
  std::vector<uint8_t> oldUsed_, newPlaced_;
  std::vector<b2Fixture*> removeScratch_;
  std::vector<BeginRecord> begins_;
  bool touchingChanged_ = true;  // a touching contact ended, or a trigger flag changed
  std::vector<RawPair> raw_;
  std::vector<PairState> current_, previous_;
  std::vector<ContactPoint2D> pointsA_, pointsB_;
  std::vector<Event> events_;
  std::vector<Collider2D*> colliderScratch_;
  std::vector<Joint2D*> breakScratch_;
};

}  // namespace engine
