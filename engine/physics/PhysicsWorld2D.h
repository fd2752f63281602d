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
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/ShapeSink.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;
class b2Joint;
class b2PolygonShape;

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

 // ---- what the components ask of the world -------------------------------------------
  // Every call takes the component's id; a stale or empty id does nothing and reads as empty.

  // Bodies: made when their Rigidbody2D is first enabled, kept switched off while it is not.
  BodyId CreateBody(Rigidbody2D& rb);
  void DestroyBody(BodyId id);
  b2Body* Body(BodyId id) const;
  // Pushes the transform into the body now, if it changed.
  void SyncBody(BodyId id);
  void SetSimulation(BodyId id, bool on);
  // Moves onto the body the colliders below it that sat on another body or on their own.
  void AdoptColliders(BodyId id);
  // Mass properties from the attached shapes and the component's settings.
  void UpdateMass(BodyId id);
  glm::vec2 CentreOfMass(BodyId id) const;  // body-local, as last computed
  int AttachedColliderCount(BodyId id) const;
  // Queues a move for the next step; either part may be left out.
  void QueueMove(BodyId id, const glm::vec2* position, const float* degrees);

  // Colliders: a record lives from the collider's first enabling to its destruction, so its
  // pairs survive moving house; its fixtures exist only while it is attached.
  ColliderId AttachCollider(Collider2D& c, ColliderId existing);
  void DetachCollider(ColliderId id);
  void ReleaseCollider(ColliderId id);
  void ShapesChanged(ColliderId id);
  void MaterialChanged(ColliderId id);  // trigger flag, friction, bounciness
  void DensityChanged(ColliderId id);
  void Refilter(ColliderId id);
  bool ColliderAttached(ColliderId id) const;
  Rigidbody2D* AttachedRigidbody(ColliderId id) const;
  b2Body* ColliderBody(ColliderId id) const;  // what the fixtures sit on
  std::span<b2Fixture* const> Fixtures(ColliderId id) const;
  // Marks for queries that report each collider once: a fresh stamp, then true the first
  // time a collider is marked with it.
  uint32_t NextQueryStamp() { return ++queryStamp_; }
  bool MarkQueried(ColliderId id, uint32_t stamp);
  bool Queried(ColliderId id, uint32_t stamp) const;
  void RefilterAll();

  // Joints: a record while the component is enabled; the Box2D joint when both bodies exist.
  JointId RegisterJoint(Joint2D& j);
  void UnregisterJoint(JointId id);
  bool JointRegistered(JointId id) const;
  b2Joint* Joint(JointId id) const;
  void SetJoint(JointId id, b2Joint* joint);  // the world destroys the one it replaces
  // A static body at the origin that joints without a connected body hold on to.
  b2Body* anchorBody();

 private:
  class Listener;

  struct BodyRecord {
    uint32_t generation = 0;
    Rigidbody2D* owner = nullptr;
    b2Body* body = nullptr;
    std::vector<uint32_t> attached;  // collider records
    uint64_t syncedVersion = 0;
    int registryIndex = -1;
    int pendingIndex = -1;  // in the list of bodies waiting for their proxies
    uint64_t proxiesMadeAt = ~0ull;  // count of steps when the body was last switched on
    uint64_t createdAt = ~0ull;      // count of steps when the body was made
    bool hasMovePosition = false, hasMoveRotation = false;
    glm::vec2 movePosition{0.0f};
    float moveRotation = 0.0f;
    glm::vec2 savedVelocity{0.0f};
    float savedAngularVelocity = 0.0f;
    bool restoreVelocity = false;
    glm::vec2 centreOfMass{0.0f};
  };
  struct ColliderRecord {
    uint32_t generation = 0;
    Collider2D* owner = nullptr;
    bool attached = false;
    b2Body* body = nullptr;     // the body the fixtures sit on
    b2Body* ownBody = nullptr;  // static body of a collider without a Rigidbody2D
    int rigidbody = -1;         // body record, or -1
    std::vector<b2Fixture*> fixtures;
    std::vector<uint64_t> fixtureKeys;  // what each fixture's shape was made from, when known
    glm::mat2 linear{1.0f};  // collider-local to body-local, as last built
    glm::vec2 translation{0.0f};
    float radiusScale = 1.0f;
    // Mass properties of the shapes at unit density, in body-local space.
    float area = 0.0f;
    glm::vec2 areaMoment{0.0f};  // sum of area x centroid
    float inertia = 0.0f;        // about the body origin
    uint64_t syncedVersion = 0;
    int syncedLayer = -1;
    uint32_t serial = 0;
    uint32_t queryStamp = 0;
    int registryIndex = -1;
  };
  struct JointRecord {
    uint32_t generation = 0;
    Joint2D* owner = nullptr;
    b2Joint* joint = nullptr;
    int registryIndex = -1;
  };
  // Slots are reused through a free list, keeping the vectors' storage of the records.
  template <class Record>
  struct Table {
    std::vector<Record> slots;
    std::vector<uint32_t> free;
  };
  template <class Record>
  static uint32_t Allocate(Table<Record>& t);
  template <class Record>
  static void Release(Table<Record>& t, uint32_t index);
  template <class Record, class Id>
  static Record* Find(Table<Record>& t, Id id);
  BodyRecord* FindBody(BodyId id) const { return Find(bodyTable_, id); }
  ColliderRecord* FindCollider(ColliderId id) const { return Find(colliderTable_, id); }
  JointRecord* FindJoint(JointId id) const { return Find(jointTable_, id); }
  BodyRecord& BodyAt(uint32_t i) { return bodyTable_.slots[i]; }
  ColliderRecord& ColliderAt(uint32_t i) { return colliderTable_.slots[i]; }
  ColliderRecord* RecordOf(const Collider2D* c) const;

  // Colliders.
  void Attach(ColliderRecord& c);
  void Detach(ColliderRecord& c);
  void BuildFixtures(ColliderRecord& c);
  bool RebuildByIndex(ColliderRecord& c);
  bool MatchShapes(ColliderRecord& c);
  b2Fixture* CreateFixture(ColliderRecord& c, const ShapeDesc& d, const b2PolygonShape* polygon);
  const b2PolygonShape* PolygonOf(size_t shape) const;  // of shapeScratch_, or null
  void RefreshFixtureFlags(ColliderRecord& c);
  void Refilter(ColliderRecord& c);
  int FindRigidbodyFor(const Collider2D& c) const;  // body record, or -1
  void ComputeShapeTransform(const ColliderRecord& c, glm::mat2& linear, glm::vec2& translation) const;

  // Proxies.
  void DropPending(BodyRecord& rb);
  void EnablePending();

  // Bodies.
  // Made and switched on since the last step: its proxies wait for the step's pairing, and
  // moving it to where it already is changes nothing (its sweep is as its mass set it).
  bool Unstepped(const BodyRecord& rb) const;
  void UpdateMass(BodyRecord& rb);
  void SyncBody(BodyRecord& rb);
  void SyncCollider(ColliderRecord& c);

  // Joints.
  void ForgetJoint(uint32_t index);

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
  mutable Table<BodyRecord> bodyTable_;
  mutable Table<ColliderRecord> colliderTable_;
  mutable Table<JointRecord> jointTable_;
  // Record indices.
  std::vector<uint32_t> bodies_;
  std::vector<uint32_t> movers_;  // bodies with a MovePosition or MoveRotation for the next step
  std::vector<uint32_t> colliders_;  // attached ones
  std::vector<uint32_t> joints_;
  std::vector<uint32_t> pending_;  // switched on, proxies not made yet
  uint64_t steps_ = 0;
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
  std::vector<b2PolygonShape> polygonScratch_;  // shapeScratch_'s polygons, as made
  std::vector<uint32_t> polygonOf_;             // of shapeScratch_: its polygon's index, or ~0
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
  std::vector<uint32_t> attachedScratch_;
  std::vector<Joint2D*> breakScratch_;
};

}  // namespace engine
