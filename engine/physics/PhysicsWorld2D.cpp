#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>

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
// cached impulses are simply stale for one step). False when the kinds differ.
bool EditInPlace(b2Fixture* f, const ShapeDesc& d) {
  if (d.type == ShapeDesc::Type::Circle && f->GetType() == b2Shape::e_circle) {
    auto* s = static_cast<b2CircleShape*>(f->GetShape());
    s->m_p = ToB2(d.points[0]);
    s->m_radius = d.radius;
    return true;
  }
  if (d.type == ShapeDesc::Type::Polygon && f->GetType() == b2Shape::e_polygon) {
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < d.count; ++i) v[i] = ToB2(d.points[i]);
    static_cast<b2PolygonShape*>(f->GetShape())->Set(v, d.count);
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
    for (ObjectId id : a->ignored_)
      if (id == b->id()) return false;
    return true;
  }

  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) w_.ForgetJoint(*j);
  }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld2D& w_;
};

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
  // Components normally go first (the engine destroys objects before systems); any left
  // behind must not reach into a freed world.
  for (Collider2D* c : colliders_) {
    c->registered_ = false;
    c->body_ = c->ownBody_ = nullptr;
    c->rigidbody_ = nullptr;
    c->fixtures_.clear();
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->attached_.clear();
    rb->pendingIndex_ = -1;
  }
  pending_.clear();
  for (Joint2D* j : joints_) {
    j->joint_ = nullptr;
    j->registered_ = false;
  }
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
void PhysicsWorld2D::SetSimulation(Rigidbody2D& rb, bool on) {
  if (!rb.body_) return;
  if (!on) {
    DropPending(rb);
    rb.body_->SetEnabled(false);
    return;
  }
  if (rb.body_->IsEnabled() || rb.pendingIndex_ >= 0) return;
  if (!batchBodyEnabling) {
    rb.body_->SetEnabled(true);
    return;
  }
  rb.pendingIndex_ = static_cast<int>(pending_.size());
  pending_.push_back(&rb);
}

void PhysicsWorld2D::DropPending(Rigidbody2D& rb) {
  if (rb.pendingIndex_ < 0) return;
  const size_t i = static_cast<size_t>(rb.pendingIndex_);
  pending_[i] = pending_.back();
  pending_[i]->pendingIndex_ = static_cast<int>(i);
  pending_.pop_back();
  rb.pendingIndex_ = -1;
}

void PhysicsWorld2D::EnablePending() {
  for (Rigidbody2D* rb : pending_) {
    rb->pendingIndex_ = -1;
    rb->body_->SetEnabled(true);
  }
  pending_.clear();
}

// ---- colliders ----------------------------------------------------------------------------

Rigidbody2D* PhysicsWorld2D::FindRigidbodyFor(const Collider2D& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody2D* rb = t->sceneObject().GetComponent<Rigidbody2D>(); rb && rb->body_) return rb;
  return nullptr;
}

void PhysicsWorld2D::ComputeShapeTransform(const Collider2D& c, glm::mat2& linear, glm::vec2& translation) const {
  // Composed from local values, not world matrices, so that a body moving does not make
  // float noise look like its child colliders moved.
  const Transform* top = c.rigidbody_ ? &c.rigidbody_->transform() : &c.transform();
  linear = glm::mat2(1.0f);
  translation = glm::vec2(0.0f);
  for (const Transform* t = &c.transform(); t && t != top; t = t->parent()) {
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

void PhysicsWorld2D::AttachCollider(Collider2D& c) {
  if (c.registered_) return;
  c.registered_ = true;
  if (c.serial_ == 0) c.serial_ = nextSerial_++;
  c.registryIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
  Rigidbody2D* rb = FindRigidbodyFor(c);
  if (rb) {
    c.rigidbody_ = rb;
    c.body_ = rb->body_;
    rb->attached_.push_back(&c);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    ObjectPose(c.transform(), def.position, def.angle);
    c.ownBody_ = world_->CreateBody(&def);
    c.body_ = c.ownBody_;
  }
  c.syncedVersion_ = c.transform().version();
  c.syncedLayer_ = c.sceneObject().layer();
  BuildFixtures(c);
  if (rb) rb->UpdateMassData();
}

void PhysicsWorld2D::DetachCollider(Collider2D& c) {
  if (!c.registered_) return;
  if (c.body_) RemoveFixtures(c.body_, c.fixtures_);
  c.fixtures_.clear();
  if (c.ownBody_) world_->DestroyBody(c.ownBody_);
  c.ownBody_ = nullptr;
  c.body_ = nullptr;
  if (Rigidbody2D* rb = c.rigidbody_) {
    std::erase(rb->attached_, &c);
    c.rigidbody_ = nullptr;
    rb->UpdateMassData();
  }
  const size_t i = static_cast<size_t>(c.registryIndex_);
  colliders_[i] = colliders_.back();
  colliders_[i]->registryIndex_ = static_cast<int>(i);
  colliders_.pop_back();
  c.registryIndex_ = -1;
  c.registered_ = false;
}

void PhysicsWorld2D::BuildFixtures(Collider2D& c) {
  shapeScratch_.clear();
  ShapeSink sink(shapeScratch_);
  c.BuildShapes(sink);
  ComputeShapeTransform(c, c.linear_, c.translation_);
  const glm::mat2& L = c.linear_;
  const glm::vec2& T = c.translation_;
  c.radiusScale_ = std::max(glm::length(L[0]), glm::length(L[1]));
  c.area_ = 0.0f;
  c.areaMoment_ = glm::vec2(0.0f);
  c.inertia_ = 0.0f;

  // Into body space, dropping what Box2D would reject, and summing the mass properties.
  size_t kept = 0;
  for (const ShapeDesc& in : shapeScratch_) {
    ShapeDesc d = in;
    if (d.type == ShapeDesc::Type::Circle) {
      d.radius = in.radius * c.radiusScale_;
      d.points[0] = L * in.points[0] + T;
      if (!(d.radius > 0.0f)) continue;
      const float area = b2_pi * d.radius * d.radius;
      c.area_ += area;
      c.areaMoment_ += area * d.points[0];
      c.inertia_ += area * (0.5f * d.radius * d.radius + glm::dot(d.points[0], d.points[0]));
    } else if (d.type == ShapeDesc::Type::Polygon) {
      b2Vec2 v[b2_maxPolygonVertices];
      for (int i = 0; i < d.count; ++i) {
        d.points[i] = L * in.points[i] + T;
        v[i] = ToB2(d.points[i]);
      }
      if (!ValidPolygon(v, d.count)) continue;
      b2PolygonShape polygon;
      polygon.Set(v, d.count);
      b2MassData md;
      polygon.ComputeMass(&md, 1.0f);
      c.area_ += md.mass;
      c.areaMoment_ += md.mass * ToGlm(md.center);
      c.inertia_ += md.I;
    } else {
      d.points[0] = L * in.points[0] + T;
      d.points[1] = L * in.points[1] + T;
      if (b2DistanceSquared(ToB2(d.points[0]), ToB2(d.points[1])) <= b2_linearSlop * b2_linearSlop) continue;
    }
    shapeScratch_[kept++] = d;
  }
  shapeScratch_.resize(kept);

  keyScratch_.clear();
  for (const ShapeDesc& d : shapeScratch_) keyScratch_.push_back(ShapeHash(d));
  const bool keysKnown = !c.fixtures_.empty() && c.fixtureKeys_.size() == c.fixtures_.size();
  const bool moved = keysKnown ? MatchShapes(c) : RebuildByIndex(c);
  if (moved) {
    RefreshFixtureFlags(c);
    // Re-synchronises the proxies with the edited shapes; unchanged ones stay where they are.
    c.body_->SetTransform(c.body_->GetPosition(), c.body_->GetAngle());
    if (c.body_->GetType() != b2_staticBody) c.body_->SetAwake(true);
  }
}

b2Fixture* PhysicsWorld2D::CreateFixture(Collider2D& c, const ShapeDesc& d) {
  b2FixtureDef def;
  def.density = 0.0f;  // mass properties are set by the Rigidbody2D in one pass
  def.friction = c.material_.friction;
  def.restitution = c.material_.bounciness;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  if (d.type == ShapeDesc::Type::Circle) {
    circle.m_p = ToB2(d.points[0]);
    circle.m_radius = d.radius;
    def.shape = &circle;
  } else if (d.type == ShapeDesc::Type::Polygon) {
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < d.count; ++i) v[i] = ToB2(d.points[i]);
    polygon.Set(v, d.count);
    def.shape = &polygon;
  } else {
    edge.SetTwoSided(ToB2(d.points[0]), ToB2(d.points[1]));
    def.shape = &edge;
  }
  return c.body_->CreateFixture(&def);
}

bool PhysicsWorld2D::RebuildByIndex(Collider2D& c) {
  b2Body* body = c.body_;
  bool edited = false;
  size_t used = 0;
  for (const ShapeDesc& d : shapeScratch_) {
    if (used < c.fixtures_.size()) {
      b2Fixture* f = c.fixtures_[used];
      // Same kind of shape: edit it in place, which keeps the fixture, its proxy and its
      // contacts (the solver's cached impulses are simply stale for one step).
      if (EditInPlace(f, d)) {
        edited = true;
      } else {
        body->DestroyFixture(f);
        c.fixtures_[used] = CreateFixture(c, d);
      }
    } else {
      c.fixtures_.push_back(CreateFixture(c, d));
    }
    ++used;
  }
  removeScratch_.assign(c.fixtures_.begin() + static_cast<std::ptrdiff_t>(used), c.fixtures_.end());
  c.fixtures_.resize(used);
  c.fixtureKeys_.assign(keyScratch_.begin(), keyScratch_.end());
  RemoveFixtures(body, removeScratch_);
  return edited;
}

bool PhysicsWorld2D::MatchShapes(Collider2D& c) {
  // Planet chunks re-mesh often and change only a few shapes each time: keep every fixture
  // whose shape is still wanted, so that only the changed ones move in the broad-phase.
  auto less = [](const ShapeKey& a, const ShapeKey& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; };
  oldKeys_.clear();
  newKeys_.clear();
  for (uint32_t i = 0; i < c.fixtures_.size(); ++i) oldKeys_.push_back({c.fixtureKeys_[i], i});
  for (uint32_t i = 0; i < shapeScratch_.size(); ++i) newKeys_.push_back({keyScratch_[i], i});
  std::sort(oldKeys_.begin(), oldKeys_.end(), less);
  std::sort(newKeys_.begin(), newKeys_.end(), less);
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
    while (k < oldUsed_.size() && (oldUsed_[k] || c.fixtures_[k]->GetType() != want)) ++k;
    if (k < oldUsed_.size()) {
      EditInPlace(c.fixtures_[k], d);
      c.fixtureKeys_[k] = keyScratch_[j];
      oldUsed_[k] = 1;
      edited = true;
    } else {
      c.fixtures_.push_back(CreateFixture(c, d));
      c.fixtureKeys_.push_back(keyScratch_[j]);
      oldUsed_.push_back(1);
    }
  }
  removeScratch_.clear();
  size_t w = 0;
  for (size_t i = 0; i < c.fixtures_.size(); ++i) {
    if (oldUsed_[i]) {
      c.fixtures_[w] = c.fixtures_[i];
      c.fixtureKeys_[w++] = c.fixtureKeys_[i];
    } else {
      removeScratch_.push_back(c.fixtures_[i]);
    }
  }
  c.fixtures_.resize(w);
  c.fixtureKeys_.resize(w);
  RemoveFixtures(c.body_, removeScratch_);
  return edited;
}

void PhysicsWorld2D::RefreshFixtureFlags(Collider2D& c) {
  touchingChanged_ = true;  // a trigger flag that flips changes the kind of its pairs
  for (b2Fixture* f : c.fixtures_) {
    f->SetSensor(c.isTrigger_);
    f->SetFriction(c.material_.friction);
    f->SetRestitution(c.material_.bounciness);
  }
  // Existing contacts keep their mixed friction and restitution; refresh them.
  if (!c.body_) return;
  for (b2ContactEdge* e = c.body_->GetContactList(); e; e = e->next) {
    b2Contact* k = e->contact;
    if (ColliderOf(k->GetFixtureA()) != &c && ColliderOf(k->GetFixtureB()) != &c) continue;
    k->ResetFriction();
    k->ResetRestitution();
  }
}

void PhysicsWorld2D::Refilter(Collider2D& c) {
  if (c.fixtures_.empty()) return;
  for (b2Fixture* f : c.fixtures_) f->Refilter();
  // Refilter only queues the proxies; this makes the next step pair them before it collides,
  // so a pair allowed again touches in that same step.
  c.body_->SetTransform(c.body_->GetPosition(), c.body_->GetAngle());
}

void PhysicsWorld2D::RefilterAll() {
  for (Collider2D* c : colliders_) Refilter(*c);
}

// ---- bodies -------------------------------------------------------------------------------

void PhysicsWorld2D::CreateBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  b2BodyDef def;
  def.type = rb.bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                          : b2_staticBody;
  ObjectPose(rb.transform(), def.position, def.angle);
  def.linearVelocity = ToB2(rb.pendingVelocity_);
  def.angularVelocity = rb.pendingAngularVelocity_ * kDegToRad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  def.enabled = false;  // switched on through SetSimulation
  rb.body_ = world_->CreateBody(&def);
  rb.ApplySettings();
  rb.syncedVersion_ = rb.transform().version();
  rb.registryIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) movers_.push_back(&rb);
  rb.UpdateMassData();
}

void PhysicsWorld2D::AdoptColliders(Rigidbody2D& rb) {
  colliderScratch_.clear();
  rb.sceneObject().GetComponentsInChildren<Collider2D>(colliderScratch_);
  for (Collider2D* c : colliderScratch_) {
    if (!c->registered_ || c->rigidbody_ == &rb || FindRigidbodyFor(*c) != &rb) continue;
    DetachCollider(*c);
    AttachCollider(*c);
  }
}

void PhysicsWorld2D::DestroyBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Box2D frees the fixtures with the body; the colliders then find a new home.
  colliderScratch_.assign(rb.attached_.begin(), rb.attached_.end());
  for (Collider2D* c : colliderScratch_) {
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->rigidbody_ = nullptr;
  }
  rb.attached_.clear();
  DropPending(rb);
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) std::erase(movers_, &rb);
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  const size_t i = static_cast<size_t>(rb.registryIndex_);
  bodies_[i] = bodies_.back();
  bodies_[i]->registryIndex_ = static_cast<int>(i);
  bodies_.pop_back();
  rb.registryIndex_ = -1;
  for (Collider2D* c : colliderScratch_) {
    DetachCollider(*c);
    if (c->isActiveAndEnabled() && !c->sceneObject().destroyed()) AttachCollider(*c);
  }
}

void PhysicsWorld2D::SyncBody(Rigidbody2D& rb) {
  const uint64_t v = rb.transform().version();
  if (v == rb.syncedVersion_) return;
  rb.syncedVersion_ = v;
  b2Vec2 p;
  float a;
  ObjectPose(rb.transform(), p, a);
  // A teleport: the sweep restarts at the new pose, so nothing tunnels back.
  rb.body_->SetTransform(p, a);
  if (rb.body_->GetType() != b2_staticBody) rb.body_->SetAwake(true);
}

void PhysicsWorld2D::SyncCollider(Collider2D& c) {
  const uint64_t v = c.transform().version();
  if (v != c.syncedVersion_) {
    c.syncedVersion_ = v;
    // Re-parented under another body (or out from under its own): move house.
    if (FindRigidbodyFor(c) != c.rigidbody_) {
      DetachCollider(c);
      AttachCollider(c);
      return;
    }
    if (c.ownBody_) {
      b2Vec2 p;
      float a;
      ObjectPose(c.transform(), p, a);
      if (p != c.ownBody_->GetPosition() || a != c.ownBody_->GetAngle()) c.ownBody_->SetTransform(p, a);
    }
    glm::mat2 linear;
    glm::vec2 translation;
    ComputeShapeTransform(c, linear, translation);
    if (linear != c.linear_ || translation != c.translation_) {
      BuildFixtures(c);
      if (c.rigidbody_) c.rigidbody_->UpdateMassData();
    }
  }
  const int layer = c.sceneObject().layer();
  if (layer != c.syncedLayer_) {
    c.syncedLayer_ = layer;
    Refilter(c);
  }
}

void PhysicsWorld2D::SyncTransforms() {
  // Nothing moved, rescaled, re-parented or changed layer since the last look (our own
  // write-back aside): a world at rest skips the walk over every body and collider.
  if (Transform::changeCount() != seenTransformChanges_ || SceneObject::layerChangeCount() != seenLayerChanges_ ||
      !syncedOnce_) {
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    for (Collider2D* c : colliders_) SyncCollider(*c);
    syncedOnce_ = true;
  }
  seenTransformChanges_ = Transform::changeCount();
  seenLayerChanges_ = SceneObject::layerChangeCount();
  EnablePending();
}

// ---- joints -------------------------------------------------------------------------------

void PhysicsWorld2D::RegisterJoint(Joint2D& j) {
  if (j.registered_) return;
  j.registered_ = true;
  j.registryIndex_ = static_cast<int>(joints_.size());
  joints_.push_back(&j);
}

void PhysicsWorld2D::UnregisterJoint(Joint2D& j) {
  if (!j.registered_) return;
  if (j.joint_) {
    world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
  }
  const size_t i = static_cast<size_t>(j.registryIndex_);
  joints_[i] = joints_.back();
  joints_[i]->registryIndex_ = static_cast<int>(i);
  joints_.pop_back();
  j.registryIndex_ = -1;
  j.registered_ = false;
}

void PhysicsWorld2D::ForgetJoint(Joint2D& j) { j.joint_ = nullptr; }

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld2D::PhysicsStep(float dt) {
  assert(!inStep_ && "PhysicsStep is not re-entrant");
  SyncTransforms();
  for (Joint2D* j : joints_)
    if (!j->joint_ && !j->broken_) j->TryCreate();

  const float inv = dt > 0.0f ? 1.0f / dt : 0.0f;
  for (Rigidbody2D* rb : movers_) {
    b2Body* b = rb->body_;
    const b2Vec2 target = rb->hasMovePosition_ ? ToB2(rb->movePosition_) : b->GetPosition();
    const float angle = rb->hasMoveRotation_ ? rb->moveRotation_ * kDegToRad : b->GetAngle();
    if (b->GetType() == b2_kinematicBody) {
      rb->savedVelocity_ = ToGlm(b->GetLinearVelocity());
      rb->savedAngularVelocity_ = b->GetAngularVelocity();
      rb->restoreVelocity_ = true;
      b->SetLinearVelocity(inv * (target - b->GetPosition()));
      b->SetAngularVelocity(inv * (angle - b->GetAngle()));
    } else {
      b->SetTransform(target, angle);
    }
    b->SetAwake(true);
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  }

  begins_.clear();
  inStep_ = true;
  world_->Step(dt, velocityIterations, positionIterations);
  inStep_ = false;

  // Set when a pose written back moves children other than the body's own colliders.
  bool wroteOthers = Transform::changeCount() != seenTransformChanges_;
  for (Rigidbody2D* rb : movers_) {
    if (!rb->restoreVelocity_) continue;
    rb->body_->SetLinearVelocity(ToB2(rb->savedVelocity_));
    rb->body_->SetAngularVelocity(rb->savedAngularVelocity_);
    rb->restoreVelocity_ = false;
  }
  movers_.clear();
  bool anyMoving = false;
  // Box2D's own list: a sleeping body is skipped without touching its component.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
    anyMoving = true;
    // Bodies that are not static are always a Rigidbody2D's (lone colliders get static ones).
    Rigidbody2D* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    Transform& t = rb->transform();
    const b2Vec2& p = b->GetPosition();
    t.SetPositionAndRotation(glm::vec3(p.x, p.y, t.position().z), PlaneRotation(b->GetAngle()));
    // Our own write is not a teleport; attached colliders moved rigidly with it.
    rb->syncedVersion_ = t.version();
    for (Collider2D* c : rb->attached_) c->syncedVersion_ = c->transform().version();
    wroteOthers = wroteOthers || t.childCount() > 0;
  }
  if (!wroteOthers) seenTransformChanges_ = Transform::changeCount();

  breakScratch_.clear();
  for (Joint2D* j : joints_) {
    if (!j->joint_) continue;
    const float force = glm::length(ToGlm(j->joint_->GetReactionForce(inv)));
    const float torque = std::fabs(j->joint_->GetReactionTorque(inv));
    if (force > j->breakForce || torque > j->breakTorque) breakScratch_.push_back(j);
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
    const bool swapped = a->serial_ > b->serial_;
    if (swapped) std::swap(a, b);
    const bool resting = !Moving(k->GetFixtureA()->GetBody()) && !Moving(k->GetFixtureB()->GetBody());
    raw_.push_back({PairKey(a->serial_, b->serial_), order++, k, a, b, swapped, resting});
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
    const b2Body* ba = first.a->body_;
    const b2Body* bb = first.b->body_;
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
    return c && c->registered_ && c->isActiveAndEnabled() ? c : nullptr;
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
    if (self->rigidbody_ && &self->rigidbody_->sceneObject() != targets[0]) targets[1] = &self->rigidbody_->sceneObject();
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
        col.rigidbody = other.rigidbody_;
        col.otherRigidbody = self.rigidbody_;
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
  for (const Collider2D* c : colliders_) {
    const b2Body* body = c->body_;
    if (!body) continue;
    DebugShapes::Kind kind = c->isTrigger_                          ? DebugShapes::Kind::Trigger
                             : body->GetType() == b2_staticBody     ? DebugShapes::Kind::Static
                             : !body->IsAwake()                     ? DebugShapes::Kind::Sleeping
                             : body->GetType() == b2_kinematicBody ? DebugShapes::Kind::Kinematic
                                                                    : DebugShapes::Kind::Dynamic;
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f : c->fixtures_) {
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
