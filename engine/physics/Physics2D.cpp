/*
 * Answers ray, circle and overlap queries against the current Box2D world, and keeps the matrix
 * that decides which layers collide. Casts clear the shared Hits() buffer and gather candidates
 * that pass Accept, then WriteHits sorts them and copies at most one per collider into the
 * caller's span. Overlaps need no order, so OverlapAll writes colliders straight out as the broad
 * phase reports them. Both kinds take a fresh query stamp from the world to tell which colliders
 * were already written. Without a world the queries return nothing, while layer settings are still
 * stored.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bit b of row a: layers a and b collide. Project configuration, so it outlives worlds.
std::array<uint32_t, 32>& Matrix() {
  static std::array<uint32_t, 32> m = [] {
    std::array<uint32_t, 32> all{};
    all.fill(~0u);
    return all;
  }();
  return m;
}

// A candidate found by a cast, before sorting; one collider may have several, from different
// fixtures or children. `fraction` runs from 0 at the origin to 1 at the full cast length.
struct Hit {
  Collider2D* collider;
  b2Vec2 point;
  b2Vec2 normal;
  float fraction;
  uint32_t order = 0;
};

// Reused by every cast; queries run on the main thread only and never nest.
std::vector<Hit>& Hits() {
  static std::vector<Hit> hits = [] {
    std::vector<Hit> v;
    v.reserve(256);
    return v;
  }();
  return hits;
}

// Decides whether a query may see a fixture: it needs a collider, must not be a sensor unless
// triggers are wanted, and its layer's bit must be set. Mask 5 is binary 101, so layers 0 and 2
// pass. Whatever IsChildOf places under `ignore` is left out.
bool Accept(const b2Fixture* f, int layerMask, const SceneObject* ignore = nullptr) {
  const Collider2D* c = ColliderOf(f);
  if (!c) return false;
  if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
  if (((static_cast<uint32_t>(layerMask) >> c->sceneObject().layer()) & 1u) == 0) return false;
  return !ignore || !c->sceneObject().transform().IsChildOf(ignore->transform());
}

// Adapts a lambda to Box2D's callback interface; returning false ends the query, true carries on.
template <class F>
class QueryFn final : public b2QueryCallback {
 public:
  explicit QueryFn(F f) : f_(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override { return f_(fixture); }

 private:
  F f_;
};

template <class F>
void Query(b2World& world, const b2AABB& box, F&& f) {
  QueryFn<std::decay_t<F>> cb(std::forward<F>(f));
  world.QueryAABB(&cb, box);
}

// Walks the broad phase itself rather than through b2World::RayCast, which runs the exact
// shape test before the filter: a ray over a crowd paid for every hull it was told to skip.
class RayCollector {
 public:
  RayCollector(const b2BroadPhase& broadPhase, int mask, const SceneObject* ignore, bool nearestOnly)
      : broadPhase_(broadPhase), mask_(mask), ignore_(ignore), nearestOnly_(nearestOnly) {}
  // The returned value becomes the new end of the ray for the tree walk. Returning
  // input.maxFraction leaves it unchanged, so a filtered or missed fixture does not block what
  // lies behind it, while a hit's own fraction cuts off everything farther.
  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));
    b2Fixture* f = proxy->fixture;
    if (!Accept(f, mask_, ignore_)) return input.maxFraction;
    b2RayCastOutput hit;
    if (!f->RayCast(&hit, input, proxy->childIndex)) return input.maxFraction;
    const b2Vec2 point = (1.0f - hit.fraction) * input.p1 + hit.fraction * input.p2;
    Hits().push_back({ColliderOf(f), point, hit.normal, hit.fraction});
    // Every hit is wanted, unless only the nearest is: then the ray ends there.
    return nearestOnly_ ? hit.fraction : input.maxFraction;
  }

 private:
  const b2BroadPhase& broadPhase_;
  int mask_;
  const SceneObject* ignore_;
  bool nearestOnly_;
};

float CastLength(float distance) {
  // Written as a negation so that NaN as well as negative distances give 0; infinity is cut to
  // MaxCastDistance.
  if (!(distance >= 0.0f)) return 0.0f;
  return std::min(distance, Physics2D::MaxCastDistance);
}

// Nearest first, one per collider, as many as fit.
int WriteHits(PhysicsWorld2D& w, const b2Vec2& origin, const b2Vec2& dir, float length, std::span<RaycastHit2D> out) {
  auto& hits = Hits();
  // Ties keep the order Box2D reported them in (std::stable_sort would allocate).
  for (size_t i = 0; i < hits.size(); ++i) hits[i].order = static_cast<uint32_t>(i);
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.order < b.order;
  });
  // A collider made of many fixtures can be hit many times; after the sort its first entry is the
  // nearest, and the stamp makes the loop skip the later ones.
  const uint32_t stamp = w.NextQueryStamp();
  size_t n = 0;
  for (const Hit& h : hits) {
    if (n == out.size()) break;
    if (!w.MarkQueried(h.collider->physicsId(), stamp)) continue;
    RaycastHit2D& r = out[n++];
    r.collider = h.collider;
    r.rigidbody = h.collider->attachedRigidbody();
    r.point = ToGlm(h.point);
    r.normal = ToGlm(h.normal);
    r.fraction = h.fraction;
    r.distance = h.fraction * length;
    // For a circle cast this is the circle's centre at contact; for a ray it matches the hit
    // point.
    r.centroid = ToGlm(origin + (h.fraction * length) * dir);
  }
  return static_cast<int>(n);
}

// Box2D's ray tests on circles and polygons report nothing when the ray starts inside, so
// containing shapes are found here with a point test. They get fraction 0, which sorts them first,
// and a normal facing back along the cast.
void CollectStartInside(b2World& world, const b2Vec2& origin, const b2Vec2& dir, int mask, const SceneObject* ignore) {
  if (!Physics2D::queriesStartInColliders) return;
  b2AABB box;
  box.lowerBound = origin - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = origin + b2Vec2(b2_epsilon, b2_epsilon);
  Query(world, box, [&](b2Fixture* f) {
    if (Accept(f, mask, ignore) && f->TestPoint(origin)) Hits().push_back({ColliderOf(f), origin, -dir, 0.0f});
    return true;
  });
}

int RayAll(const glm::vec2& origin, const glm::vec2& direction, float distance, int mask, std::span<RaycastHit2D> out,
           const SceneObject* ignore) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  Hits().clear();
  const float len2 = glm::dot(direction, direction);
  // The negated comparison turns away a NaN direction as well as a zero one, which could not be
  // normalised.
  if (!w || out.empty() || !(len2 > 0.0f)) return 0;
  const b2Vec2 o = ToB2(origin);
  // Direction (3, 4) has len2 25 and becomes (0.6, 0.8); with distance 10 the ray ends at an
  // offset of (6, 8), and a hit at fraction 0.25 is 2.5 away.
  const b2Vec2 d = ToB2(direction / std::sqrt(len2));
  const float length = CastLength(distance);
  CollectStartInside(w->box2d(), o, d, mask, ignore);
  // A collider the ray starts in is nearer than anything along it.
  const bool nearestOnly = out.size() == 1;
  if (length > 0.0f && !(nearestOnly && !Hits().empty())) {
    const b2BroadPhase& broadPhase = w->box2d().GetContactManager().m_broadPhase;
    RayCollector cb(broadPhase, mask, ignore, nearestOnly);
    b2RayCastInput input;
    input.p1 = o;
    input.p2 = o + length * d;
    input.maxFraction = 1.0f;
    broadPhase.RayCast(&cb, input);
  }
  return WriteHits(*w, o, d, length > 0.0f ? length : 1.0f, out);
}

int CircleAll(const glm::vec2& origin, float radius, const glm::vec2& direction, float distance, int mask,
              std::span<RaycastHit2D> out, const SceneObject* ignore) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  Hits().clear();
  const float len2 = glm::dot(direction, direction);
  if (!w || out.empty() || !(len2 > 0.0f) || !(radius >= 0.0f)) return 0;
  const b2Vec2 o = ToB2(origin);
  const b2Vec2 d = ToB2(direction / std::sqrt(len2));
  const float length = CastLength(distance);
  const b2Vec2 end = o + length * d;
  b2CircleShape probe;
  probe.m_radius = std::max(radius, b2_linearSlop);
  const b2Transform at(o, b2Rot(0.0f));
  b2AABB box;
  // Covers the whole sweep, from the circle at one end to the circle at the other. Origin (0, 0),
  // end (10, 0) and radius 1 give (-1, -1) to (11, 1).
  box.lowerBound = b2Min(o, end) - b2Vec2(probe.m_radius, probe.m_radius);
  box.upperBound = b2Max(o, end) + b2Vec2(probe.m_radius, probe.m_radius);
  Query(w->box2d(), box, [&](b2Fixture* f) {
    if (!Accept(f, mask, ignore)) return true;
    const b2Shape* s = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int child = 0; child < s->GetChildCount(); ++child) {
      // A child touched at the start counts as fraction 0, or is passed over when start hits are
      // off. It is not swept either way, though other children of the fixture still are.
      if (b2TestOverlap(s, child, &probe, 0, xf, at)) {
        if (Physics2D::queriesStartInColliders) Hits().push_back({ColliderOf(f), o, -d, 0.0f});
        continue;
      }
      if (length <= 0.0f) continue;
      // The fixture's child stands still as A and the circle moves as B, so lambda is the fraction
      // of the cast travelled at contact.
      b2ShapeCastInput in;
      in.proxyA.Set(s, child);
      in.proxyB.Set(&probe, 0);
      in.transformA = xf;
      in.transformB = at;
      in.translationB = length * d;
      b2ShapeCastOutput res;
      if (!b2ShapeCast(&res, &in)) continue;
      b2Vec2 n = res.normal;
      if (b2Dot(n, d) > 0.0f) n = -n;  // facing back along the cast
      Hits().push_back({ColliderOf(f), res.point, n, res.lambda});
    }
    return true;
  });
  return WriteHits(*w, o, d, length > 0.0f ? length : 1.0f, out);
}

// Runs `test` on every accepted fixture in `box` and writes each collider once.
template <class Test>
int OverlapAll(const b2AABB& box, int mask, std::span<Collider2D*> out, const Collider2D* exclude, Test&& test) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w || out.empty()) return 0;
  const uint32_t stamp = w->NextQueryStamp();
  size_t n = 0;
  Query(w->box2d(), box, [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    // Accept must come before Queried, since it rejects a fixture without a collider, for which
    // `c` would be null.
    if (c == exclude || !Accept(f, mask) || w->Queried(c->physicsId(), stamp)) return true;
    if (!test(f)) return true;
    // Marked after the test passes, so a collider whose first fixture misses can still be found
    // through another.
    w->MarkQueried(c->physicsId(), stamp);
    out[n++] = c;
    return n < out.size();
  });
  return static_cast<int>(n);
}

// Tests each child against the probe, since a shape may have several; the fixture is placed by its
// body and the probe by `at`.
bool ShapeOverlaps(const b2Fixture* f, const b2Shape& probe, const b2Transform& at) {
  const b2Shape* s = f->GetShape();
  const b2Transform& xf = f->GetBody()->GetTransform();
  for (int child = 0; child < s->GetChildCount(); ++child)
    if (b2TestOverlap(s, child, &probe, 0, xf, at)) return true;
  return false;
}

}  // namespace

// ---- settings -----------------------------------------------------------------------------

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto& m = Matrix();
  if (ignore) {
    // Both rows change so the matrix stays symmetric: ignoring 3 and 5 clears bit 5 of row 3 and
    // bit 3 of row 5.
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->RefilterAll();
}

// An index outside 0 to 31 reads as ignored, because LayersCollide returns false for it.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

uint32_t Physics2D::GetLayerCollisionMask(int layer) { return layer >= 0 && layer < 32 ? Matrix()[layer] : 0u; }

bool Physics2D::LayersCollide(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return ((Matrix()[a] >> b) & 1u) != 0;
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  if (&a == &b) return;
  if (ignore && GetIgnoreCollision(a, b)) return;
  // Recorded on both colliders, because GetIgnoreCollision asks just the first of the two it is
  // given.
  a.SetIgnoring(b, ignore);
  b.SetIgnoring(a, ignore);
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) {
    w->Refilter(a.physicsId());
    w->Refilter(b.physicsId());
  }
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
  return a.Ignores(b);
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->SyncTransforms();
}

// ---- casts --------------------------------------------------------------------------------

RaycastHit2D Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance, int layerMask,
                                const SceneObject* ignore) {
  RaycastHit2D hit;
  // A span of one puts RayAll in its nearest-only mode; on a miss `hit` keeps its default values.
  RayAll(origin, direction, distance, layerMask, std::span<RaycastHit2D>(&hit, 1), ignore);
  return hit;
}

int Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, std::span<RaycastHit2D> results,
                       float distance, int layerMask, const SceneObject* ignore) {
  return RayAll(origin, direction, distance, layerMask, results, ignore);
}

RaycastHit2D Physics2D::Linecast(const glm::vec2& start, const glm::vec2& end, int layerMask,
                                 const SceneObject* ignore) {
  RaycastHit2D hit;
  Linecast(start, end, std::span<RaycastHit2D>(&hit, 1), layerMask, ignore);
  return hit;
}

int Physics2D::Linecast(const glm::vec2& start, const glm::vec2& end, std::span<RaycastHit2D> results, int layerMask,
                        const SceneObject* ignore) {
  const glm::vec2 d = end - start;
  const float len = glm::length(d);
  if (len > 0.0f) return RayAll(start, d, len, layerMask, results, ignore);
  // A line of no length still reports what contains its point.
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  Hits().clear();
  if (!w || results.empty()) return 0;
  CollectStartInside(w->box2d(), ToB2(start), b2Vec2(0.0f, 0.0f), layerMask, ignore);
  return WriteHits(*w, ToB2(start), b2Vec2(0.0f, 0.0f), 1.0f, results);
}

RaycastHit2D Physics2D::CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction, float distance,
                                   int layerMask, const SceneObject* ignore) {
  RaycastHit2D hit;
  // Unlike a ray, the sweep gathers hits from all candidates even for a single result, and the
  // sort in WriteHits picks the nearest.
  CircleAll(origin, radius, direction, distance, layerMask, std::span<RaycastHit2D>(&hit, 1), ignore);
  return hit;
}

int Physics2D::CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                          std::span<RaycastHit2D> results, float distance, int layerMask, const SceneObject* ignore) {
  return CircleAll(origin, radius, direction, distance, layerMask, results, ignore);
}

// ---- overlaps -----------------------------------------------------------------------------

int Physics2D::OverlapCircle(const glm::vec2& point, float radius, std::span<Collider2D*> results, int layerMask) {
  if (!(radius >= 0.0f)) return 0;
  b2CircleShape probe;
  probe.m_p = ToB2(point);
  probe.m_radius = radius;
  const b2Transform at(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
  b2AABB box;
  box.lowerBound = probe.m_p - b2Vec2(radius, radius);
  box.upperBound = probe.m_p + b2Vec2(radius, radius);
  return OverlapAll(box, layerMask, results, nullptr, [&](const b2Fixture* f) { return ShapeOverlaps(f, probe, at); });
}

Collider2D* Physics2D::OverlapCircle(const glm::vec2& point, float radius, int layerMask) {
  Collider2D* c = nullptr;
  // Gives the first match the broad phase reports, which need not be the nearest.
  return OverlapCircle(point, radius, std::span<Collider2D*>(&c, 1), layerMask) ? c : nullptr;
}

int Physics2D::OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results, int layerMask) {
  const b2Vec2 p = ToB2(point);
  b2AABB box;
  // A tiny box is enough to find candidates; TestPoint then decides. Box2D edges contain no point,
  // so edge colliders are not found this way.
  box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
  return OverlapAll(box, layerMask, results, nullptr, [&](const b2Fixture* f) { return f->TestPoint(p); });
}

Collider2D* Physics2D::OverlapPoint(const glm::vec2& point, int layerMask) {
  Collider2D* c = nullptr;
  return OverlapPoint(point, std::span<Collider2D*>(&c, 1), layerMask) ? c : nullptr;
}

int Physics2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees,
                          std::span<Collider2D*> results, int layerMask) {
  // Half extents, as SetAsBox takes them: size (4, 2) gives (2, 1). A negative size counts as its
  // absolute value, while a zero or NaN side finds nothing.
  const glm::vec2 h = glm::abs(size) * 0.5f;
  if (!(h.x > 0.0f) || !(h.y > 0.0f)) return 0;
  b2PolygonShape probe;
  probe.SetAsBox(h.x, h.y, ToB2(point), angleDegrees * kDegToRad);
  const b2Transform at(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
  b2AABB box;
  probe.ComputeAABB(&box, at, 0);
  return OverlapAll(box, layerMask, results, nullptr, [&](const b2Fixture* f) { return ShapeOverlaps(f, probe, at); });
}

int Physics2D::OverlapCollider(const Collider2D& collider, std::span<Collider2D*> results, int layerMask) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) return 0;
  const std::span<b2Fixture* const> fixtures = w->Fixtures(collider.physicsId());
  if (fixtures.empty()) return 0;
  const b2Transform& xa = w->ColliderBody(collider.physicsId())->GetTransform();
  b2AABB box;
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  bool first = true;
  for (const b2Fixture* f : fixtures)
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB a;
      f->GetShape()->ComputeAABB(&a, xa, i);
      // The first child replaces the zero box instead of joining it, which would stretch the
      // bounds to the world origin.
      if (first)
        box = a;
      else
        box.Combine(a);
      first = false;
    }
  // The joined bounds may take in colliders lying between the shapes, so pairs of children are
  // tested exactly until one overlaps; the collider itself is excluded.
  return OverlapAll(box, layerMask, results, &collider, [&](const b2Fixture* g) {
    const b2Shape* sg = g->GetShape();
    const b2Transform& xg = g->GetBody()->GetTransform();
    for (const b2Fixture* f : fixtures) {
      const b2Shape* sf = f->GetShape();
      for (int i = 0; i < sf->GetChildCount(); ++i)
        for (int j = 0; j < sg->GetChildCount(); ++j)
          if (b2TestOverlap(sf, i, sg, j, xa, xg)) return true;
    }
    return false;
  });
}

}  // namespace engine
