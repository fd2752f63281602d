#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <exception>

#include "engine/core/Capacity.h"
#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

namespace {
PhysicsWorld2D* g_current = nullptr;

// Fixtures removed at once above which a dynamic body is made static for the removal.
constexpr size_t kBulkRemoval = 64;

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

bool ValidPolygon(const b2Vec2* v, int n) {
  if (n < 3 || n > b2_maxPolygonVertices) return false;
  const float slop2 = b2_linearSlop * b2_linearSlop;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (b2DistanceSquared(v[i], v[j]) <= slop2) return false;
  float area2 = 0.0f;
  for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
  return std::fabs(area2) > 2.0f * slop2;
}

// What a shape in body space is made of, for telling unchanged shapes of a re-mesh.
uint64_t ShapeHash(const ShapeDesc& d) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(d.type) << 8 | d.count);
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 0x100000001b3ull;
    h ^= h >> 29;
  };
  mix(d.radius);
  const int points = d.type == ShapeDesc::Type::Circle ? 1 : d.count;
  for (int i = 0; i < points; ++i) {
    mix(d.points[i].x);
    mix(d.points[i].y);
  }
  return h;
}

// Gives a fixture a new shape of its own kind, keeping its proxy and contacts (the solver's
// cached impulses are simply stale for one step). False when the kinds differ. `polygon` is
// a polygon's shape as already made from `d`.
bool EditInPlace(b2Fixture* f, const ShapeDesc& d, const b2PolygonShape* polygon) {
  if (d.type == ShapeDesc::Type::Circle && f->GetType() == b2Shape::e_circle) {
    auto* s = static_cast<b2CircleShape*>(f->GetShape());
    s->m_p = ToB2(d.points[0]);
    s->m_radius = d.radius;
    return true;
  }
  if (d.type == ShapeDesc::Type::Polygon && f->GetType() == b2Shape::e_polygon) {
    *static_cast<b2PolygonShape*>(f->GetShape()) = *polygon;
    return true;
  }
  if (d.type == ShapeDesc::Type::Edge && f->GetType() == b2Shape::e_edge) {
    static_cast<b2EdgeShape*>(f->GetShape())->SetTwoSided(ToB2(d.points[0]), ToB2(d.points[1]));
    return true;
  }
  return false;
}

// Destroys the listed fixtures of `body` (newest last, as b2Body lists them newest first).
void RemoveFixtures(b2Body* body, std::vector<b2Fixture*>& doomed) {
  if (doomed.empty()) return;
  // b2Body::DestroyFixture recomputes a dynamic body's mass each time: quadratic for a big
  // compound. Past a threshold the body is switched off and made static for the removal
  // (switched off first, so no proxy is touched on the way); its contacts are found again
  // at the start of the next step, before it collides.
  const bool bulk = doomed.size() > kBulkRemoval && body->GetType() == b2_dynamicBody;
  b2Vec2 v(0.0f, 0.0f), centre(0.0f, 0.0f);
  float w = 0.0f;
  bool awake = true, enabled = true;
  if (bulk) {
    v = body->GetLinearVelocity();
    w = body->GetAngularVelocity();
    centre = body->GetWorldCenter();
    awake = body->IsAwake();
    enabled = body->IsEnabled();
    body->SetEnabled(false);
    body->SetType(b2_staticBody);
  }
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) body->DestroyFixture(*it);
  doomed.clear();
  if (bulk) {
    body->SetType(b2_dynamicBody);
    body->SetEnabled(enabled);
    // The type change reset the centre of mass: keep every point's velocity, not the centre's.
    body->SetLinearVelocity(v + b2Cross(w, body->GetWorldCenter() - centre));
    body->SetAngularVelocity(w);
    body->SetAwake(awake);
    body->SetTransform(body->GetPosition(), body->GetAngle());
  }
}

// Box2D updates a contact only while one of its bodies moves: a pair of resting bodies keeps
// its last manifold, and its stay costs nothing.
bool Moving(const b2Body* b) { return b->IsAwake() && b->GetType() != b2_staticBody; }

float LocalAngle(const Transform& t) { return PlaneAngle(t.localRotation()); }

// Bit for bit, so that a zero's sign counts: Box2D would store the pose given.
bool SamePose(const b2Body* b, const b2Vec2& p, float angle) {
  const b2Vec2& q = b->GetPosition();
  return std::bit_cast<uint32_t>(p.x) == std::bit_cast<uint32_t>(q.x) &&
         std::bit_cast<uint32_t>(p.y) == std::bit_cast<uint32_t>(q.y) &&
         std::bit_cast<uint32_t>(angle) == std::bit_cast<uint32_t>(b->GetAngle());
}

}  // namespace

// ---- Box2D callbacks ----------------------------------------------------------------------

class PhysicsWorld2D::Listener final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
 public:
  explicit Listener(PhysicsWorld2D& w) : w_(w) {}

  // Inside Step: only records what the dispatch after the step needs.
  void BeginContact(b2Contact* c) override {
    const b2Body* a = c->GetFixtureA()->GetBody();
    const b2Body* b = c->GetFixtureB()->GetBody();
    w_.begins_.push_back({c, ToGlm(b->GetLinearVelocity() - a->GetLinearVelocity())});
  }
  // Also called outside the step, when a touching contact's fixture or body is destroyed.
  void EndContact(b2Contact*) override { w_.touchingChanged_ = true; }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    if (!a || !b) return false;
    if (!Physics2D::LayersCollide(a->sceneObject().layer(), b->sceneObject().layer())) return false;
    return !a->Ignores(*b);
  }

  void SayGoodbye(b2Joint* joint) override { w_.ForgetJoint(static_cast<uint32_t>(joint->GetUserData().pointer)); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld2D& w_;
};

// ---- records ------------------------------------------------------------------------------

namespace {
// Shared by every world, so an id of a world that is gone never matches a record of the next.
uint32_t g_generation = 0;
}  // namespace

template <class Record>
uint32_t PhysicsWorld2D::Allocate(Table<Record>& t) {
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // Room for every slot to come free, so releasing one never allocates.
    if (t.free.capacity() < t.slots.capacity()) t.free.reserve(t.slots.capacity());
  }
  if (++g_generation == 0) ++g_generation;
  t.slots[index].generation = g_generation;
  return index;
}

template <class Record>
void PhysicsWorld2D::Release(Table<Record>& t, uint32_t index) {
  Record& r = t.slots[index];
  r.generation = 0;
  r.owner = nullptr;
  t.free.push_back(index);
}

template <class Record, class Id>
Record* PhysicsWorld2D::Find(Table<Record>& t, Id id) {
  if (id.empty() || id.index >= t.slots.size()) return nullptr;
  Record& r = t.slots[id.index];
  return r.generation == id.generation ? &r : nullptr;
}

PhysicsWorld2D::ColliderRecord* PhysicsWorld2D::RecordOf(const Collider2D* c) const {
  return c ? FindCollider(c->physicsId()) : nullptr;
}

// ---- world --------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D() : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
  assert(!g_current && "only one PhysicsWorld2D may exist at a time");
  listener_ = std::make_unique<Listener>(*this);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(listener_.get());
  world_->SetDestructionListener(listener_.get());
  begins_.reserve(256);
  raw_.reserve(256);
  current_.reserve(256);
  previous_.reserve(256);
  pointsA_.reserve(512);
  pointsB_.reserve(512);
  events_.reserve(256);
  g_current = this;
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Components normally go first (the engine destroys objects before systems); the ids of any
  // left behind name records of this world only, so they read as empty from now on.
  world_.reset();
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld2D* PhysicsWorld2D::Current() { return g_current; }

void PhysicsWorld2D::SetAllowSleeping(bool allow) { world_->SetAllowSleeping(allow); }
bool PhysicsWorld2D::allowSleeping() const { return world_->GetAllowSleeping(); }
size_t PhysicsWorld2D::bodyCount() const { return static_cast<size_t>(world_->GetBodyCount()); }

b2Body* PhysicsWorld2D::anchorBody() {
  if (!anchorBody_) {
    b2BodyDef def;
    anchorBody_ = world_->CreateBody(&def);
  }
  return anchorBody_;
}

// ---- proxies ------------------------------------------------------------------------------

// Box2D forgets a removed proxy by scanning its whole move buffer, which holds every proxy
// created or moved since the last pairing: removing a big chunk's shapes right after its
// pieces were made would cost removed x created. So bodies switched on (new ones included)
// get their proxies only when the world is next stepped or queried, in one batch, after
// whatever was removed in between; the game may make and unmake shapes in either order.
void PhysicsWorld2D::SetSimulation(BodyId id, bool on) {
  BodyRecord* rb = FindBody(id);
  if (!rb || !rb->body) return;
  if (!on) {
    DropPending(*rb);
    rb->body->SetEnabled(false);
    return;
  }
  if (rb->body->IsEnabled() || rb->pendingIndex >= 0) return;
  if (!batchBodyEnabling) {
    rb->body->SetEnabled(true);
    rb->proxiesMadeAt = steps_;
    return;
  }
  rb->pendingIndex = static_cast<int>(pending_.size());
  pending_.push_back(id.index);
}

void PhysicsWorld2D::DropPending(BodyRecord& rb) {
  if (rb.pendingIndex < 0) return;
  const size_t i = static_cast<size_t>(rb.pendingIndex);
  pending_[i] = pending_.back();
  BodyAt(pending_[i]).pendingIndex = static_cast<int>(i);
  pending_.pop_back();
  rb.pendingIndex = -1;
}

void PhysicsWorld2D::EnablePending() {
  for (uint32_t i : pending_) {
    BodyRecord& rb = BodyAt(i);
    rb.pendingIndex = -1;
    rb.body->SetEnabled(true);
    rb.proxiesMadeAt = steps_;
  }
  pending_.clear();
}

// ---- colliders ----------------------------------------------------------------------------

int PhysicsWorld2D::FindRigidbodyFor(const Collider2D& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody2D* rb = t->sceneObject().GetComponent<Rigidbody2D>())
      if (const BodyRecord* r = FindBody(rb->physicsId()); r && r->body) return static_cast<int>(rb->physicsId().index);
  return -1;
}

void PhysicsWorld2D::ComputeShapeTransform(const ColliderRecord& c, glm::mat2& linear, glm::vec2& translation) const {
  // Composed from local values, not world matrices, so that a body moving does not make
  // float noise look like its child colliders moved.
  const Transform& own = c.owner->transform();
  const Transform* top = c.rigidbody >= 0 ? &bodyTable_.slots[static_cast<size_t>(c.rigidbody)].owner->transform() : &own;
  linear = glm::mat2(1.0f);
  translation = glm::vec2(0.0f);
  for (const Transform* t = &own; t && t != top; t = t->parent()) {
    const float a = LocalAngle(*t);
    const glm::vec3 s = t->localScale();
    const glm::vec3 p = t->localPosition();
    const float cs = std::cos(a), sn = std::sin(a);
    const glm::mat2 rs(glm::vec2(cs * s.x, sn * s.x), glm::vec2(-sn * s.y, cs * s.y));
    linear = rs * linear;
    translation = rs * translation + glm::vec2(p.x, p.y);
  }
  const glm::vec3 s = top->lossyScale();
  const glm::mat2 scale(glm::vec2(s.x, 0.0f), glm::vec2(0.0f, s.y));
  linear = scale * linear;
  translation = scale * translation;
}

ColliderId PhysicsWorld2D::AttachCollider(Collider2D& c, ColliderId existing) {
  ColliderId id = existing;
  ColliderRecord* r = FindCollider(existing);
  if (!r) {
    id.index = Allocate(colliderTable_);
    ColliderRecord& fresh = ColliderAt(id.index);
    id.generation = fresh.generation;
    fresh.owner = &c;
    fresh.serial = nextSerial_++;
    fresh.queryStamp = 0;
    fresh.attached = false;
    r = &fresh;
  }
  Attach(*r);
  return id;
}

void PhysicsWorld2D::Attach(ColliderRecord& c) {
  if (c.attached) return;
  c.attached = true;
  const auto index = static_cast<uint32_t>(&c - colliderTable_.slots.data());
  c.registryIndex = static_cast<int>(colliders_.size());
  colliders_.push_back(index);
  const Collider2D& owner = *c.owner;
  const int rb = FindRigidbodyFor(owner);
  if (rb >= 0) {
    BodyRecord& body = BodyAt(static_cast<uint32_t>(rb));
    c.rigidbody = rb;
    c.body = body.body;
    body.attached.push_back(index);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    ObjectPose(owner.transform(), def.position, def.angle);
    c.ownBody = world_->CreateBody(&def);
    c.body = c.ownBody;
  }
  c.syncedVersion = owner.transform().version();
  c.syncedLayer = owner.sceneObject().layer();
  BuildFixtures(c);
  if (rb >= 0) UpdateMass(BodyAt(static_cast<uint32_t>(rb)));
}

void PhysicsWorld2D::DetachCollider(ColliderId id) {
  if (ColliderRecord* c = FindCollider(id)) Detach(*c);
}

void PhysicsWorld2D::ReleaseCollider(ColliderId id) {
  ColliderRecord* c = FindCollider(id);
  if (!c) return;
  Detach(*c);
  Release(colliderTable_, id.index);
}

void PhysicsWorld2D::Detach(ColliderRecord& c) {
  if (!c.attached) return;
  if (c.body) RemoveFixtures(c.body, c.fixtures);
  c.fixtures.clear();
  c.fixtureKeys.clear();
  if (c.ownBody) world_->DestroyBody(c.ownBody);
  c.ownBody = nullptr;
  c.body = nullptr;
  if (c.rigidbody >= 0) {
    BodyRecord& rb = BodyAt(static_cast<uint32_t>(c.rigidbody));
    std::erase(rb.attached, static_cast<uint32_t>(&c - colliderTable_.slots.data()));
    c.rigidbody = -1;
    UpdateMass(rb);
  }
  const size_t i = static_cast<size_t>(c.registryIndex);
  colliders_[i] = colliders_.back();
  ColliderAt(colliders_[i]).registryIndex = static_cast<int>(i);
  colliders_.pop_back();
  c.registryIndex = -1;
  c.attached = false;
}

void PhysicsWorld2D::ShapesChanged(ColliderId id) {
  ColliderRecord* c = FindCollider(id);
  if (!c || !c->attached) return;
  BuildFixtures(*c);
  if (c->rigidbody >= 0) UpdateMass(BodyAt(static_cast<uint32_t>(c->rigidbody)));
}

void PhysicsWorld2D::MaterialChanged(ColliderId id) {
  if (ColliderRecord* c = FindCollider(id); c && c->attached) RefreshFixtureFlags(*c);
}

void PhysicsWorld2D::DensityChanged(ColliderId id) {
  if (ColliderRecord* c = FindCollider(id); c && c->attached && c->rigidbody >= 0)
    UpdateMass(BodyAt(static_cast<uint32_t>(c->rigidbody)));
}

void PhysicsWorld2D::Refilter(ColliderId id) {
  if (ColliderRecord* c = FindCollider(id)) Refilter(*c);
}

bool PhysicsWorld2D::ColliderAttached(ColliderId id) const {
  const ColliderRecord* c = FindCollider(id);
  return c && c->attached;
}

Rigidbody2D* PhysicsWorld2D::AttachedRigidbody(ColliderId id) const {
  const ColliderRecord* c = FindCollider(id);
  return c && c->rigidbody >= 0 ? bodyTable_.slots[static_cast<size_t>(c->rigidbody)].owner : nullptr;
}

b2Body* PhysicsWorld2D::ColliderBody(ColliderId id) const {
  const ColliderRecord* c = FindCollider(id);
  return c ? c->body : nullptr;
}

std::span<b2Fixture* const> PhysicsWorld2D::Fixtures(ColliderId id) const {
  const ColliderRecord* c = FindCollider(id);
  if (!c) return {};
  return {c->fixtures.data(), c->fixtures.size()};
}

bool PhysicsWorld2D::MarkQueried(ColliderId id, uint32_t stamp) {
  ColliderRecord* c = FindCollider(id);
  if (!c || c->queryStamp == stamp) return false;
  c->queryStamp = stamp;
  return true;
}

bool PhysicsWorld2D::Queried(ColliderId id, uint32_t stamp) const {
  const ColliderRecord* c = FindCollider(id);
  return c && c->queryStamp == stamp;
}

void PhysicsWorld2D::BuildFixtures(ColliderRecord& c) {
  shapeScratch_.clear();
  ShapeSink sink(shapeScratch_);
  c.owner->EmitShapes(sink);
  ComputeShapeTransform(c, c.linear, c.translation);
  const glm::mat2& L = c.linear;
  const glm::vec2& T = c.translation;
  c.radiusScale = std::max(glm::length(L[0]), glm::length(L[1]));
  c.area = 0.0f;
  c.areaMoment = glm::vec2(0.0f);
  c.inertia = 0.0f;
  polygonScratch_.clear();
  polygonOf_.clear();

  // Into body space, dropping what Box2D would reject, and summing the mass properties.
  // Polygons are made once here, for their mass and for their fixtures.
  size_t kept = 0;
  for (const ShapeDesc& in : shapeScratch_) {
    ShapeDesc d = in;
    if (d.type == ShapeDesc::Type::Circle) {
      d.radius = in.radius * c.radiusScale;
      d.points[0] = L * in.points[0] + T;
      if (!(d.radius > 0.0f)) continue;
      const float area = b2_pi * d.radius * d.radius;
      c.area += area;
      c.areaMoment += area * d.points[0];
      c.inertia += area * (0.5f * d.radius * d.radius + glm::dot(d.points[0], d.points[0]));
    } else if (d.type == ShapeDesc::Type::Polygon) {
      b2Vec2 v[b2_maxPolygonVertices];
      for (int i = 0; i < d.count; ++i) {
        d.points[i] = L * in.points[i] + T;
        v[i] = ToB2(d.points[i]);
      }
      if (!ValidPolygon(v, d.count)) continue;
      b2PolygonShape& polygon = polygonScratch_.emplace_back();
      polygon.Set(v, d.count);
      b2MassData md;
      polygon.ComputeMass(&md, 1.0f);
      c.area += md.mass;
      c.areaMoment += md.mass * ToGlm(md.center);
      c.inertia += md.I;
    } else {
      d.points[0] = L * in.points[0] + T;
      d.points[1] = L * in.points[1] + T;
      if (b2DistanceSquared(ToB2(d.points[0]), ToB2(d.points[1])) <= b2_linearSlop * b2_linearSlop) continue;
    }
    polygonOf_.push_back(d.type == ShapeDesc::Type::Polygon ? static_cast<uint32_t>(polygonScratch_.size() - 1) : ~0u);
    shapeScratch_[kept++] = d;
  }
  shapeScratch_.resize(kept);

  keyScratch_.clear();
  for (const ShapeDesc& d : shapeScratch_) keyScratch_.push_back(ShapeHash(d));
  const bool keysKnown = !c.fixtures.empty() && c.fixtureKeys.size() == c.fixtures.size();
  const bool moved = keysKnown ? MatchShapes(c) : RebuildByIndex(c);
  if (moved) {
    RefreshFixtureFlags(c);
    // Re-synchronises the proxies with the edited shapes; unchanged ones stay where they are.
    c.body->SetTransform(c.body->GetPosition(), c.body->GetAngle());
    if (c.body->GetType() != b2_staticBody) c.body->SetAwake(true);
  }
}

const b2PolygonShape* PhysicsWorld2D::PolygonOf(size_t shape) const {
  const uint32_t i = polygonOf_[shape];
  return i == ~0u ? nullptr : &polygonScratch_[i];
}

b2Fixture* PhysicsWorld2D::CreateFixture(ColliderRecord& c, const ShapeDesc& d, const b2PolygonShape* polygon) {
  b2FixtureDef def;
  def.density = 0.0f;  // mass properties are set by the Rigidbody2D in one pass
  def.friction = c.owner->sharedMaterial().friction;
  def.restitution = c.owner->sharedMaterial().bounciness;
  def.isSensor = c.owner->isTrigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(c.owner);
  b2CircleShape circle;
  b2EdgeShape edge;
  if (d.type == ShapeDesc::Type::Circle) {
    circle.m_p = ToB2(d.points[0]);
    circle.m_radius = d.radius;
    def.shape = &circle;
  } else if (d.type == ShapeDesc::Type::Polygon) {
    def.shape = polygon;
  } else {
    edge.SetTwoSided(ToB2(d.points[0]), ToB2(d.points[1]));
    def.shape = &edge;
  }
  return c.body->CreateFixture(&def);
}

bool PhysicsWorld2D::RebuildByIndex(ColliderRecord& c) {
  b2Body* body = c.body;
  bool edited = false;
  size_t used = 0;
  GrowWithHeadroom(c.fixtures, shapeScratch_.size());
  GrowWithHeadroom(c.fixtureKeys, keyScratch_.size());
  for (const ShapeDesc& d : shapeScratch_) {
    const b2PolygonShape* polygon = PolygonOf(used);
    if (used < c.fixtures.size()) {
      b2Fixture* f = c.fixtures[used];
      // Same kind of shape: edit it in place, which keeps the fixture, its proxy and its
      // contacts (the solver's cached impulses are simply stale for one step).
      if (EditInPlace(f, d, polygon)) {
        edited = true;
      } else {
        body->DestroyFixture(f);
        c.fixtures[used] = CreateFixture(c, d, polygon);
      }
    } else {
      c.fixtures.push_back(CreateFixture(c, d, polygon));
    }
    ++used;
  }
  removeScratch_.assign(c.fixtures.begin() + static_cast<std::ptrdiff_t>(used), c.fixtures.end());
  c.fixtures.resize(used);
  c.fixtureKeys.assign(keyScratch_.begin(), keyScratch_.end());
  RemoveFixtures(body, removeScratch_);
  return edited;
}

bool PhysicsWorld2D::MatchShapes(ColliderRecord& c) {
  // Planet chunks re-mesh often and change only a few shapes each time: keep every fixture
  // whose shape is still wanted, so that only the changed ones move in the broad-phase.
  auto less = [](const ShapeKey& a, const ShapeKey& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; };
  oldKeys_.clear();
  newKeys_.clear();
  for (uint32_t i = 0; i < c.fixtures.size(); ++i) oldKeys_.push_back({c.fixtureKeys[i], i});
  for (uint32_t i = 0; i < shapeScratch_.size(); ++i) newKeys_.push_back({keyScratch_[i], i});
  std::sort(oldKeys_.begin(), oldKeys_.end(), less);
  std::sort(newKeys_.begin(), newKeys_.end(), less);
  // A carved chunk's shape count creeps up: its fixture lists keep some spare room (as they
  // do from their first build).
  GrowWithHeadroom(c.fixtures, shapeScratch_.size());
  GrowWithHeadroom(c.fixtureKeys, shapeScratch_.size());
  GrowCapacity(oldUsed_, oldKeys_.size() + newKeys_.size());
  oldUsed_.assign(oldKeys_.size(), 0);
  newPlaced_.assign(newKeys_.size(), 0);
  for (size_t i = 0, j = 0; i < oldKeys_.size() && j < newKeys_.size();) {
    const ShapeKey& o = oldKeys_[i];
    const ShapeKey& n = newKeys_[j];
    if (o.key == n.key) {
      oldUsed_[o.index] = 1;
      newPlaced_[n.index] = 1;
      ++i;
      ++j;
    } else if (o.key < n.key) {
      ++i;
    } else {
      ++j;
    }
  }
  bool edited = false;
  // Unmatched fixtures are reused for unmatched shapes of their kind, oldest first.
  size_t spare[3] = {0, 0, 0};
  for (size_t j = 0; j < shapeScratch_.size(); ++j) {
    if (newPlaced_[j]) continue;
    const ShapeDesc& d = shapeScratch_[j];
    const b2Shape::Type want = d.type == ShapeDesc::Type::Circle    ? b2Shape::e_circle
                               : d.type == ShapeDesc::Type::Polygon ? b2Shape::e_polygon
                                                                    : b2Shape::e_edge;
    size_t& k = spare[static_cast<int>(d.type)];
    while (k < oldUsed_.size() && (oldUsed_[k] || c.fixtures[k]->GetType() != want)) ++k;
    if (k < oldUsed_.size()) {
      EditInPlace(c.fixtures[k], d, PolygonOf(j));
      c.fixtureKeys[k] = keyScratch_[j];
      oldUsed_[k] = 1;
      edited = true;
    } else {
      c.fixtures.push_back(CreateFixture(c, d, PolygonOf(j)));
      c.fixtureKeys.push_back(keyScratch_[j]);
      oldUsed_.push_back(1);
    }
  }
  removeScratch_.clear();
  size_t w = 0;
  for (size_t i = 0; i < c.fixtures.size(); ++i) {
    if (oldUsed_[i]) {
      c.fixtures[w] = c.fixtures[i];
      c.fixtureKeys[w++] = c.fixtureKeys[i];
    } else {
      removeScratch_.push_back(c.fixtures[i]);
    }
  }
  c.fixtures.resize(w);
  c.fixtureKeys.resize(w);
  RemoveFixtures(c.body, removeScratch_);
  return edited;
}

void PhysicsWorld2D::RefreshFixtureFlags(ColliderRecord& c) {
  touchingChanged_ = true;  // a trigger flag that flips changes the kind of its pairs
  for (b2Fixture* f : c.fixtures) {
    f->SetSensor(c.owner->isTrigger());
    f->SetFriction(c.owner->sharedMaterial().friction);
    f->SetRestitution(c.owner->sharedMaterial().bounciness);
  }
  // Existing contacts keep their mixed friction and restitution; refresh them.
  if (!c.body) return;
  for (b2ContactEdge* e = c.body->GetContactList(); e; e = e->next) {
    b2Contact* k = e->contact;
    if (ColliderOf(k->GetFixtureA()) != c.owner && ColliderOf(k->GetFixtureB()) != c.owner) continue;
    k->ResetFriction();
    k->ResetRestitution();
  }
}

void PhysicsWorld2D::Refilter(ColliderRecord& c) {
  if (c.fixtures.empty()) return;
  // A body switched on since the last step has every proxy queued for pairing already and no
  // contacts yet: touching the proxies again would only have the step query each one twice
  // (a shattered planet's pieces change layer right after they are made).
  const BodyRecord* rb = c.rigidbody >= 0 ? &BodyAt(static_cast<uint32_t>(c.rigidbody)) : nullptr;
  const bool queued = rb && rb->proxiesMadeAt == steps_ && c.body->IsEnabled();
  if (!queued)
    for (b2Fixture* f : c.fixtures) f->Refilter();
  // Refilter only queues the proxies; this makes the next step pair them before it collides,
  // so a pair allowed again touches in that same step.
  if (!rb || !Unstepped(*rb)) c.body->SetTransform(c.body->GetPosition(), c.body->GetAngle());
}

void PhysicsWorld2D::RefilterAll() {
  for (uint32_t i : colliders_) Refilter(ColliderAt(i));
}

// ---- bodies -------------------------------------------------------------------------------

BodyId PhysicsWorld2D::CreateBody(Rigidbody2D& rb) {
  if (FindBody(rb.physicsId())) return rb.physicsId();
  BodyId id;
  id.index = Allocate(bodyTable_);
  BodyRecord& r = BodyAt(id.index);
  id.generation = r.generation;
  r.owner = &rb;
  b2BodyDef def;
  def.type = rb.bodyType() == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb.bodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                           : b2_staticBody;
  ObjectPose(rb.transform(), def.position, def.angle);
  // The component still has no body: these read its pending values.
  def.linearVelocity = ToB2(rb.velocity());
  def.angularVelocity = rb.angularVelocity() * kDegToRad;
  def.userData.pointer = id.index;
  def.enabled = false;  // switched on through SetSimulation
  r.body = world_->CreateBody(&def);
  r.body->SetLinearDamping(rb.drag());
  r.body->SetAngularDamping(rb.angularDrag());
  r.body->SetGravityScale(rb.gravityScale());
  r.body->SetSleepingAllowed(rb.allowSleep());
  r.body->SetFixedRotation(rb.freezeRotation());
  r.body->SetBullet(rb.continuous());
  r.syncedVersion = rb.transform().version();
  r.registryIndex = static_cast<int>(bodies_.size());
  r.pendingIndex = -1;
  r.proxiesMadeAt = ~0ull;
  r.createdAt = steps_;
  r.hasMovePosition = r.hasMoveRotation = false;
  r.restoreVelocity = false;
  r.centreOfMass = rb.pinnedCentreOfMass();
  bodies_.push_back(id.index);
  UpdateMass(r);
  return id;
}

b2Body* PhysicsWorld2D::Body(BodyId id) const {
  const BodyRecord* r = FindBody(id);
  return r ? r->body : nullptr;
}

void PhysicsWorld2D::AdoptColliders(BodyId id) {
  BodyRecord* rb = FindBody(id);
  if (!rb) return;
  colliderScratch_.clear();
  rb->owner->sceneObject().GetComponentsInChildren<Collider2D>(colliderScratch_);
  for (Collider2D* c : colliderScratch_) {
    ColliderRecord* r = RecordOf(c);
    if (!r || !r->attached || r->rigidbody == static_cast<int>(id.index) ||
        FindRigidbodyFor(*c) != static_cast<int>(id.index))
      continue;
    Detach(*r);
    Attach(*r);
  }
}

void PhysicsWorld2D::DestroyBody(BodyId id) {
  BodyRecord* found = FindBody(id);
  if (!found) return;
  BodyRecord& rb = *found;
  // Box2D frees the fixtures with the body; the colliders then find a new home.
  attachedScratch_.assign(rb.attached.begin(), rb.attached.end());
  for (uint32_t i : attachedScratch_) {
    ColliderRecord& c = ColliderAt(i);
    c.fixtures.clear();
    c.body = nullptr;
    c.rigidbody = -1;
  }
  rb.attached.clear();
  DropPending(rb);
  if (rb.hasMovePosition || rb.hasMoveRotation) std::erase(movers_, id.index);
  world_->DestroyBody(rb.body);
  rb.body = nullptr;
  const size_t i = static_cast<size_t>(rb.registryIndex);
  bodies_[i] = bodies_.back();
  BodyAt(bodies_[i]).registryIndex = static_cast<int>(i);
  bodies_.pop_back();
  rb.registryIndex = -1;
  Release(bodyTable_, id.index);
  for (uint32_t k : attachedScratch_) {
    ColliderRecord& c = ColliderAt(k);
    Detach(c);
    if (c.owner->isActiveAndEnabled() && !c.owner->sceneObject().destroyed()) Attach(c);
  }
}

bool PhysicsWorld2D::Unstepped(const BodyRecord& rb) const {
  // Only a dynamic body has had its sweep set from its mass, the way SetTransform sets it.
  return rb.createdAt == steps_ && rb.proxiesMadeAt == steps_ && rb.body->IsEnabled() &&
         rb.body->GetType() == b2_dynamicBody;
}

void PhysicsWorld2D::UpdateMass(BodyId id) {
  if (BodyRecord* rb = FindBody(id)) UpdateMass(*rb);
}

void PhysicsWorld2D::UpdateMass(BodyRecord& rb) {
  if (!rb.body) return;
  const Rigidbody2D& owner = *rb.owner;
  const bool autoMass = owner.useAutoMass();
  float weighted = 0.0f, inertia = 0.0f;
  glm::vec2 moment(0.0f);
  for (uint32_t i : rb.attached) {
    const ColliderRecord& c = ColliderAt(i);
    const float w = autoMass ? c.owner->density() : 1.0f;
    weighted += w * c.area;
    moment += w * c.areaMoment;
    inertia += w * c.inertia;
  }
  const glm::vec2 centroid = weighted > 0.0f ? moment / weighted : glm::vec2(0.0f);
  const glm::vec2 centre = owner.centreOfMassPinned() ? owner.pinnedCentreOfMass() : centroid;
  rb.centreOfMass = centre;
  if (rb.body->GetType() != b2_dynamicBody) return;  // Box2D keeps no mass for the others
  const float m = autoMass ? (weighted > 0.0f ? weighted : 1.0f) : owner.assignedMass();
  // Shape inertia about the centroid, scaled from unit density to the body's mass.
  float iCentre = weighted > 0.0f ? (inertia - weighted * glm::dot(centroid, centroid)) * (m / weighted) : 0.5f * m;
  iCentre += m * glm::dot(centre - centroid, centre - centroid);
  if (!(iCentre > 0.0f)) iCentre = 0.5f * m;
  b2MassData md;
  md.mass = m;
  md.center = ToB2(centre);
  md.I = iCentre + m * glm::dot(centre, centre);  // Box2D wants it about the body origin
  rb.body->SetMassData(&md);
}

glm::vec2 PhysicsWorld2D::CentreOfMass(BodyId id) const {
  const BodyRecord* rb = FindBody(id);
  return rb ? rb->centreOfMass : glm::vec2(0.0f);
}

int PhysicsWorld2D::AttachedColliderCount(BodyId id) const {
  const BodyRecord* rb = FindBody(id);
  return rb ? static_cast<int>(rb->attached.size()) : 0;
}

void PhysicsWorld2D::QueueMove(BodyId id, const glm::vec2* position, const float* degrees) {
  BodyRecord* rb = FindBody(id);
  if (!rb) return;
  if (!rb->hasMovePosition && !rb->hasMoveRotation) movers_.push_back(id.index);
  if (position) {
    rb->movePosition = *position;
    rb->hasMovePosition = true;
  }
  if (degrees) {
    rb->moveRotation = *degrees;
    rb->hasMoveRotation = true;
  }
}

void PhysicsWorld2D::SyncBody(BodyId id) {
  if (BodyRecord* rb = FindBody(id)) SyncBody(*rb);
}

void PhysicsWorld2D::SyncBody(BodyRecord& rb) {
  const Transform& t = rb.owner->transform();
  const uint64_t v = t.version();
  if (v == rb.syncedVersion) return;
  rb.syncedVersion = v;
  b2Vec2 p;
  float a;
  ObjectPose(t, p, a);
  // A teleport: the sweep restarts at the new pose, so nothing tunnels back. A new body's
  // transform changes after it is made (scale, layer) without it moving.
  if (!Unstepped(rb) || !SamePose(rb.body, p, a)) rb.body->SetTransform(p, a);
  if (rb.body->GetType() != b2_staticBody) rb.body->SetAwake(true);
}

void PhysicsWorld2D::SyncCollider(ColliderRecord& c) {
  const Transform& t = c.owner->transform();
  const uint64_t v = t.version();
  if (v != c.syncedVersion) {
    c.syncedVersion = v;
    // Re-parented under another body (or out from under its own): move house.
    if (FindRigidbodyFor(*c.owner) != c.rigidbody) {
      Detach(c);
      Attach(c);
      return;
    }
    if (c.ownBody) {
      b2Vec2 p;
      float a;
      ObjectPose(t, p, a);
      if (p != c.ownBody->GetPosition() || a != c.ownBody->GetAngle()) c.ownBody->SetTransform(p, a);
    }
    glm::mat2 linear;
    glm::vec2 translation;
    ComputeShapeTransform(c, linear, translation);
    if (linear != c.linear || translation != c.translation) {
      BuildFixtures(c);
      if (c.rigidbody >= 0) UpdateMass(BodyAt(static_cast<uint32_t>(c.rigidbody)));
    }
  }
  const int layer = c.owner->sceneObject().layer();
  if (layer != c.syncedLayer) {
    c.syncedLayer = layer;
    Refilter(c);
  }
}

void PhysicsWorld2D::SyncTransforms() {
  // Nothing moved, rescaled, re-parented or changed layer since the last look (our own
  // write-back aside): a world at rest skips the walk over every body and collider.
  if (Transform::changeCount() != seenTransformChanges_ || SceneObject::layerChangeCount() != seenLayerChanges_ ||
      !syncedOnce_) {
    for (uint32_t i : bodies_) SyncBody(BodyAt(i));
    // By index: a collider moving house changes the list's order, not its length.
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(ColliderAt(colliders_[i]));
    syncedOnce_ = true;
  }
  seenTransformChanges_ = Transform::changeCount();
  seenLayerChanges_ = SceneObject::layerChangeCount();
  EnablePending();
}

// ---- joints -------------------------------------------------------------------------------

JointId PhysicsWorld2D::RegisterJoint(Joint2D& j) {
  if (FindJoint(j.physicsId())) return j.physicsId();
  JointId id;
  id.index = Allocate(jointTable_);
  JointRecord& r = jointTable_.slots[id.index];
  id.generation = r.generation;
  r.owner = &j;
  r.joint = nullptr;
  r.registryIndex = static_cast<int>(joints_.size());
  joints_.push_back(id.index);
  return id;
}

void PhysicsWorld2D::UnregisterJoint(JointId id) {
  JointRecord* r = FindJoint(id);
  if (!r) return;
  if (r->joint) {
    world_->DestroyJoint(r->joint);
    r->joint = nullptr;
  }
  const size_t i = static_cast<size_t>(r->registryIndex);
  joints_[i] = joints_.back();
  jointTable_.slots[joints_[i]].registryIndex = static_cast<int>(i);
  joints_.pop_back();
  r->registryIndex = -1;
  Release(jointTable_, id.index);
}

bool PhysicsWorld2D::JointRegistered(JointId id) const { return FindJoint(id) != nullptr; }

b2Joint* PhysicsWorld2D::Joint(JointId id) const {
  const JointRecord* r = FindJoint(id);
  return r ? r->joint : nullptr;
}

void PhysicsWorld2D::SetJoint(JointId id, b2Joint* joint) {
  JointRecord* r = FindJoint(id);
  if (!r) {
    if (joint) box2d().DestroyJoint(joint);
    return;
  }
  if (r->joint && r->joint != joint) box2d().DestroyJoint(r->joint);
  r->joint = joint;
  if (joint) joint->GetUserData().pointer = id.index;
}

void PhysicsWorld2D::ForgetJoint(uint32_t index) {
  if (index < jointTable_.slots.size()) jointTable_.slots[index].joint = nullptr;
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld2D::PhysicsStep(float dt) {
  assert(!inStep_ && "PhysicsStep is not re-entrant");
  SyncTransforms();
  for (size_t k = 0; k < joints_.size(); ++k) {
    const JointRecord& j = jointTable_.slots[joints_[k]];
    if (!j.joint && !j.owner->broken()) j.owner->TryCreate();
  }

  const float inv = dt > 0.0f ? 1.0f / dt : 0.0f;
  for (uint32_t i : movers_) {
    BodyRecord& rb = BodyAt(i);
    b2Body* b = rb.body;
    const b2Vec2 target = rb.hasMovePosition ? ToB2(rb.movePosition) : b->GetPosition();
    const float angle = rb.hasMoveRotation ? rb.moveRotation * kDegToRad : b->GetAngle();
    if (b->GetType() == b2_kinematicBody) {
      rb.savedVelocity = ToGlm(b->GetLinearVelocity());
      rb.savedAngularVelocity = b->GetAngularVelocity();
      rb.restoreVelocity = true;
      b->SetLinearVelocity(inv * (target - b->GetPosition()));
      b->SetAngularVelocity(inv * (angle - b->GetAngle()));
    } else {
      b->SetTransform(target, angle);
    }
    b->SetAwake(true);
    rb.hasMovePosition = rb.hasMoveRotation = false;
  }

  begins_.clear();
  inStep_ = true;
  world_->Step(dt, velocityIterations, positionIterations);
  inStep_ = false;
  ++steps_;

  // Set when a pose written back moves children other than the body's own colliders.
  bool wroteOthers = Transform::changeCount() != seenTransformChanges_;
  for (uint32_t i : movers_) {
    BodyRecord& rb = BodyAt(i);
    if (!rb.restoreVelocity) continue;
    rb.body->SetLinearVelocity(ToB2(rb.savedVelocity));
    rb.body->SetAngularVelocity(rb.savedAngularVelocity);
    rb.restoreVelocity = false;
  }
  movers_.clear();
  bool anyMoving = false;
  // Box2D's own list: a sleeping body is skipped without touching its component.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
    anyMoving = true;
    // Bodies that are not static are always a Rigidbody2D's (lone colliders get static ones).
    BodyRecord& rb = BodyAt(static_cast<uint32_t>(b->GetUserData().pointer));
    Transform& t = rb.owner->transform();
    const b2Vec2& p = b->GetPosition();
    t.SetPositionAndRotation(glm::vec3(p.x, p.y, t.position().z), PlaneRotation(b->GetAngle()));
    // Our own write is not a teleport; attached colliders moved rigidly with it.
    rb.syncedVersion = t.version();
    for (uint32_t i : rb.attached) {
      ColliderRecord& c = ColliderAt(i);
      c.syncedVersion = c.owner->transform().version();
    }
    wroteOthers = wroteOthers || t.childCount() > 0;
  }
  if (!wroteOthers) seenTransformChanges_ = Transform::changeCount();

  breakScratch_.clear();
  for (uint32_t k : joints_) {
    const JointRecord& j = jointTable_.slots[k];
    if (!j.joint) continue;
    const float force = glm::length(ToGlm(j.joint->GetReactionForce(inv)));
    const float torque = std::fabs(j.joint->GetReactionTorque(inv));
    if (force > j.owner->breakForce || torque > j.owner->breakTorque) breakScratch_.push_back(j.owner);
  }
  for (Joint2D* j : breakScratch_) j->Break();

  // Box2D updates no contact between two bodies at rest. With every body at rest and no contact
  // begun or ended, the touching pairs and their kinds are last step's, and pairs at rest send
  // no stays: a sleeping world costs nothing here.
  if (!anyMoving && begins_.empty() && !touchingChanged_) return;
  touchingChanged_ = false;
  CollectPairs();
  Dispatch();
}

void PhysicsWorld2D::CollectPairs() {
  raw_.clear();
  uint32_t order = 0;
  for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
    if (!k->IsTouching()) continue;
    Collider2D* a = ColliderOf(k->GetFixtureA());
    Collider2D* b = ColliderOf(k->GetFixtureB());
    if (!a || !b || a == b) continue;
    uint32_t sa = RecordOf(a)->serial, sb = RecordOf(b)->serial;
    const bool swapped = sa > sb;
    if (swapped) {
      std::swap(a, b);
      std::swap(sa, sb);
    }
    const bool resting = !Moving(k->GetFixtureA()->GetBody()) && !Moving(k->GetFixtureB()->GetBody());
    raw_.push_back({PairKey(sa, sb), order++, k, a, b, swapped, resting});
  }
  std::sort(raw_.begin(), raw_.end(), [](const RawPair& x, const RawPair& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  std::sort(begins_.begin(), begins_.end(),
            [](const BeginRecord& x, const BeginRecord& y) { return std::less<const b2Contact*>()(x.contact, y.contact); });

  current_.clear();
  pointsA_.clear();
  pointsB_.clear();
  constexpr uint32_t kMaxPointsPerPair = 16;
  for (size_t i = 0; i < raw_.size();) {
    const RawPair& first = raw_[i];
    PairState s;
    s.key = first.key;
    s.a = first.a->id();
    s.b = first.b->id();
    s.firstPoint = static_cast<uint32_t>(pointsA_.size());
    // A pair at rest that touched last step only stays, and a resting stay is not sent: its
    // points and velocity (zero while asleep) are not needed.
    size_t end = i;
    bool resting = true;
    for (; end < raw_.size() && raw_[end].key == s.key; ++end) resting = resting && raw_[end].resting;
    if (resting && std::binary_search(previous_.begin(), previous_.end(), s,
                                      [](const PairState& x, const PairState& y) { return x.key < y.key; })) {
      for (; i < end; ++i)
        s.trigger = s.trigger || raw_[i].contact->GetFixtureA()->IsSensor() || raw_[i].contact->GetFixtureB()->IsSensor();
      current_.push_back(s);
      continue;
    }
    s.resting = resting;
    const b2Body* ba = RecordOf(first.a)->body;
    const b2Body* bb = RecordOf(first.b)->body;
    s.relativeVelocity = ToGlm(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    bool begun = false;
    for (; i < end; ++i) {
      const RawPair& r = raw_[i];
      const bool sensor = r.contact->GetFixtureA()->IsSensor() || r.contact->GetFixtureB()->IsSensor();
      s.trigger = s.trigger || sensor;
      if (!begun) {
        auto it = std::lower_bound(begins_.begin(), begins_.end(), r.contact,
                                   [](const BeginRecord& x, const b2Contact* k) { return std::less<const b2Contact*>()(x.contact, k); });
        if (it != begins_.end() && it->contact == r.contact) {
          s.relativeVelocity = r.swapped ? -it->relativeVelocity : it->relativeVelocity;
          begun = true;
        }
      }
      if (sensor) continue;
      const b2Manifold* m = r.contact->GetManifold();
      if (m->pointCount == 0 || s.pointCount >= kMaxPointsPerPair) continue;
      b2WorldManifold wm;
      r.contact->GetWorldManifold(&wm);
      // Box2D's normal points from fixture A to fixture B.
      const glm::vec2 nAB = r.swapped ? -ToGlm(wm.normal) : ToGlm(wm.normal);
      for (int p = 0; p < m->pointCount && s.pointCount < kMaxPointsPerPair; ++p) {
        const glm::vec2 point = ToGlm(wm.points[p]);
        pointsA_.push_back({point, -nAB, wm.separations[p]});
        pointsB_.push_back({point, nAB, wm.separations[p]});
        ++s.pointCount;
      }
    }
    current_.push_back(s);
  }
}

void PhysicsWorld2D::Dispatch() {
  events_.clear();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
      events_.push_back({EventKind::Enter, false, static_cast<uint32_t>(i++)});
    } else if (i == current_.size() || previous_[j].key < current_[i].key) {
      events_.push_back({EventKind::Exit, true, static_cast<uint32_t>(j++)});
    } else {
      // Same serials but a collider slot reused by another collider cannot happen: serials
      // are never reused. A trigger flag flip mid-contact ends one kind and begins the other.
      if (current_[i].trigger != previous_[j].trigger) {
        events_.push_back({EventKind::Exit, true, static_cast<uint32_t>(j)});
        events_.push_back({EventKind::Enter, false, static_cast<uint32_t>(i)});
      } else if (!current_[i].resting) {
        events_.push_back({EventKind::Stay, false, static_cast<uint32_t>(i)});
      }
      ++i;
      ++j;
    }
  }
  // The pair lists now belong to the next step; the events read the two copies below.
  previous_.swap(current_);
  // After the swap: records of this step are in previous_, of the last step in current_.
  const std::vector<PairState>& now = previous_;
  const std::vector<PairState>& before = current_;

  auto colliderLive = [](ObjectId id) -> Collider2D* {
    auto* c = static_cast<Collider2D*>(ObjectTable::Resolve(id));
    return c && c->isActiveAndEnabled() && c->live() ? c : nullptr;
  };
  auto bodyOf = [this](const Collider2D* c) -> Rigidbody2D* {
    const ColliderRecord* r = RecordOf(c);
    return r && r->rigidbody >= 0 ? BodyAt(static_cast<uint32_t>(r->rigidbody)).owner : nullptr;
  };
  auto pairLive = [&](const PairState& s, Collider2D*& a, Collider2D*& b) {
    a = colliderLive(s.a);
    b = colliderLive(s.b);
    return a && b;
  };

  // Calls `hook` on every component of the collider's object and of its body's object.
  auto sendTo = [&](const PairState& s, bool toA, auto&& hook) {
    Collider2D* a;
    Collider2D* b;
    if (!pairLive(s, a, b)) return;
    Collider2D* self = toA ? a : b;
    SceneObject* targets[2] = {&self->sceneObject(), nullptr};
    if (Rigidbody2D* rb = bodyOf(self); rb && &rb->sceneObject() != targets[0]) targets[1] = &rb->sceneObject();
    for (SceneObject* o : targets) {
      if (!o) continue;
      const ObjectId oid = o->id();
      const size_t n = o->componentCount();
      for (size_t k = 0; k < n; ++k) {
        if (ObjectTable::Resolve(oid) != o || k >= o->componentCount()) break;
        if (!pairLive(s, a, b)) return;
        Component* comp = o->componentAt(k);
        if (!comp->IsAlive()) continue;
        hook(comp, toA ? *a : *b, toA ? *b : *a);
      }
    }
  };

  for (const Event& ev : events_) {
    const PairState& s = ev.fromPrevious ? before[ev.index] : now[ev.index];
    const bool exit = ev.kind == EventKind::Exit;
    if (s.trigger) {
      for (int side = 0; side < 2; ++side) {
        sendTo(s, side == 0, [&](Component* comp, Collider2D&, Collider2D& other) {
          switch (ev.kind) {
            case EventKind::Enter: CallHookGuarded(comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(other); }); break;
            case EventKind::Stay: CallHookGuarded(comp, "OnTriggerStay2D", [&] { comp->OnTriggerStay2D(other); }); break;
            case EventKind::Exit: CallHookGuarded(comp, "OnTriggerExit2D", [&] { comp->OnTriggerExit2D(other); }); break;
          }
        });
      }
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const bool toA = side == 0;
      sendTo(s, toA, [&](Component* comp, Collider2D& self, Collider2D& other) {
        Collision2D col;
        col.collider = &other;
        col.otherCollider = &self;
        col.rigidbody = bodyOf(&other);
        col.otherRigidbody = bodyOf(&self);
        col.relativeVelocity = toA ? s.relativeVelocity : -s.relativeVelocity;
        if (!exit) {
          const std::vector<ContactPoint2D>& pts = toA ? pointsA_ : pointsB_;
          col.contacts = std::span<const ContactPoint2D>(pts.data() + s.firstPoint, s.pointCount);
        }
        switch (ev.kind) {
          case EventKind::Enter: CallHookGuarded(comp, "OnCollisionEnter2D", [&] { comp->OnCollisionEnter2D(col); }); break;
          case EventKind::Stay: CallHookGuarded(comp, "OnCollisionStay2D", [&] { comp->OnCollisionStay2D(col); }); break;
          case EventKind::Exit: CallHookGuarded(comp, "OnCollisionExit2D", [&] { comp->OnCollisionExit2D(col); }); break;
        }
      });
    }
  }
}

// ---- debug draw ---------------------------------------------------------------------------

void PhysicsWorld2D::CollectDebugShapes(DebugShapes& out) const {
  out.Clear();
  for (uint32_t i : colliders_) {
    const ColliderRecord* c = &colliderTable_.slots[i];
    const b2Body* body = c->body;
    if (!body) continue;
    DebugShapes::Kind kind = c->owner->isTrigger()                         ? DebugShapes::Kind::Trigger
                             : body->GetType() == b2_staticBody     ? DebugShapes::Kind::Static
                             : !body->IsAwake()                     ? DebugShapes::Kind::Sleeping
                             : body->GetType() == b2_kinematicBody ? DebugShapes::Kind::Kinematic
                                                                    : DebugShapes::Kind::Dynamic;
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f : c->fixtures) {
      const b2Shape* shape = f->GetShape();
      switch (shape->GetType()) {
        case b2Shape::e_circle: {
          const auto* s = static_cast<const b2CircleShape*>(shape);
          out.circles.push_back({ToGlm(b2Mul(xf, s->m_p)), s->m_radius, body->GetAngle(), kind});
          break;
        }
        case b2Shape::e_polygon: {
          const auto* s = static_cast<const b2PolygonShape*>(shape);
          out.polygons.push_back({static_cast<uint32_t>(out.vertices.size()), static_cast<uint32_t>(s->m_count), kind});
          for (int i = 0; i < s->m_count; ++i) out.vertices.push_back(ToGlm(b2Mul(xf, s->m_vertices[i])));
          break;
        }
        case b2Shape::e_edge: {
          const auto* s = static_cast<const b2EdgeShape*>(shape);
          out.lines.push_back({ToGlm(b2Mul(xf, s->m_vertex1)), ToGlm(b2Mul(xf, s->m_vertex2)), kind});
          break;
        }
        default: break;
      }
    }
  }
}

}  // namespace engine
