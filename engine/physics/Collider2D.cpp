/*
 * Connects collider components to the physics world through the stored colliderId_: settings live
 * in the component, while fixtures and bodies are looked up in the world on each query. OnEnable
 * attaches and stores the id, OnDisable detaches but keeps it, and OnDestroy or the destructor
 * releases it. Setters save their value before telling the world, which may be absent; queries
 * then give an empty or fallback result. The sink functions turn circles, polygons and edges into
 * ShapeDesc records.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

// ---- small records ------------------------------------------------------------------------

SceneObject& Collision2D::sceneObject() const { return collider->sceneObject(); }
Transform& Collision2D::transform() const { return collider->transform(); }

SceneObject* RaycastHit2D::sceneObject() const {
  Collider2D* c = collider.get();
  return c ? &c->sceneObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.get();
  return c ? &c->transform() : nullptr;
}

void ShapeSink::AddCircle(const glm::vec2& centre, float radius) {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Circle;
  d.radius = radius;
  d.points[0] = centre;
  out_.push_back(d);
}

void ShapeSink::AddPolygon(std::span<const glm::vec2> convex) {
  // Outlines outside 3 to 8 points are dropped without a message, so a larger one has to be split
  // before it gets here.
  if (convex.size() < 3 || convex.size() > 8) return;
  ShapeDesc d;
  d.type = ShapeDesc::Type::Polygon;
  d.count = static_cast<uint8_t>(convex.size());
  std::copy(convex.begin(), convex.end(), d.points);
  out_.push_back(d);
}

void ShapeSink::AddEdge(const glm::vec2& a, const glm::vec2& b) {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Edge;
  d.count = 2;
  d.points[0] = a;
  d.points[1] = b;
  out_.push_back(d);
}

// ---- lifecycle ----------------------------------------------------------------------------

Collider2D::~Collider2D() {
  // OnDestroy empties the id, so this release covers a collider that goes away without that hook
  // having run.
  if (colliderId_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->ReleaseCollider(colliderId_);
}

void Collider2D::OnEnable() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) {
    Log::Warn("A collider on '{}' was enabled with no physics world; add a PhysicsWorld2D system", name());
    return;
  }
  // Handing the old id back lets a re-enabled collider go on with its existing record; on the
  // first enable the id is still empty.
  colliderId_ = w->AttachCollider(*this, colliderId_);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DetachCollider(colliderId_);
}

void Collider2D::OnDestroy() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->ReleaseCollider(colliderId_);
  colliderId_ = {};
  // Partners forget this pair, so their lists do not grow with dead entries.
  for (ObjectId id : ignored_)
    if (auto* other = static_cast<Collider2D*>(ObjectTable::Resolve(id))) std::erase(other->ignored_, this->id());
  ignored_.clear();
}

// Call this after storing the new geometry, because the world builds its fixtures from what
// BuildShapes emits.
void Collider2D::ShapesChanged() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->ShapesChanged(colliderId_);
}

bool Collider2D::live() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w && w->ColliderAttached(colliderId_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w ? w->AttachedRigidbody(colliderId_) : nullptr;
}

int Collider2D::shapeCount() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w ? static_cast<int>(w->Fixtures(colliderId_).size()) : 0;
}

bool Collider2D::Ignores(const Collider2D& other) const {
  return std::find(ignored_.begin(), ignored_.end(), other.id()) != ignored_.end();
}

// Changes this side's list only. OnDestroy finds partners through its own list, so a pair has to
// be set on both colliders for either one to clean up after itself.
void Collider2D::SetIgnoring(const Collider2D& other, bool ignore) {
  if (ignore) {
    // The check keeps each id in the list at most once, however often the pair is set.
    if (!Ignores(other)) ignored_.push_back(other.id());
  } else {
    std::erase(ignored_, other.id());
  }
}

// ---- settings -----------------------------------------------------------------------------

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // A trigger change goes out through the same notification as a material change, so the shapes
  // are not reported as changed.
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->MaterialChanged(colliderId_);
}

void Collider2D::SetOffset(const glm::vec2& offset) {
  offset_ = offset;
  ShapesChanged();
}

void Collider2D::SetDensity(float density) {
  density_ = density;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DensityChanged(colliderId_);
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial2D& material) {
  material_ = material;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->MaterialChanged(colliderId_);
}

// ---- geometry queries ---------------------------------------------------------------------

Bounds2D Collider2D::bounds() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  const std::span<b2Fixture* const> fixtures = w ? w->Fixtures(colliderId_) : std::span<b2Fixture* const>();
  if (fixtures.empty()) {
    const glm::vec3 p = transform().position();
    return {glm::vec2(p.x, p.y), glm::vec2(0.0f)};
  }
  // The world is non-null here: without one the span is empty and the function has already
  // returned.
  const b2Transform& xf = w->ColliderBody(colliderId_)->GetTransform();
  b2AABB box;
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  bool first = true;
  for (const b2Fixture* f : fixtures) {
    const b2Shape* s = f->GetShape();
    // One Box2D shape can have several children, such as the edges of a chain, and each has its
    // own box.
    for (int i = 0; i < s->GetChildCount(); ++i) {
      b2AABB a;
      s->ComputeAABB(&a, xf, i);
      if (s->GetType() != b2Shape::e_circle) {  // Box2D's skin is not part of the shape
        // ComputeAABB pads a polygon or edge by m_radius on each side, so both corners move inward
        // by that much. For a circle m_radius is the real radius and has to stay.
        const b2Vec2 skin(s->m_radius, s->m_radius);
        a.lowerBound += skin;
        a.upperBound -= skin;
      }
      // The zeroed box is only a placeholder. Combining with it would stretch the result to the
      // world origin: a shape spanning x 5 to 6 would report 0 to 6.
      if (first)
        box = a;
      else
        box.Combine(a);
      first = false;
    }
  }
  return Bounds2D::FromMinMax(ToGlm(box.lowerBound), ToGlm(box.upperBound));
}

bool Collider2D::OverlapPoint(const glm::vec2& point) const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) return false;
  const b2Vec2 p = ToB2(point);
  // Box2D's edge shapes have no inside, so a collider made only of edges contains no point.
  for (const b2Fixture* f : w->Fixtures(colliderId_))
    if (f->TestPoint(p)) return true;
  return false;
}

// Tries every pair of child shapes and keeps the closest. The result stays invalid when there is
// no world or either collider has no fixtures.
ColliderDistance2D Collider2D::Distance(const Collider2D& other) const {
  ColliderDistance2D best;
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) return best;
  const std::span<b2Fixture* const> mine = w->Fixtures(colliderId_);
  const std::span<b2Fixture* const> theirs = w->Fixtures(other.colliderId_);
  if (mine.empty() || theirs.empty()) return best;
  const b2Transform& xa = w->ColliderBody(colliderId_)->GetTransform();
  const b2Transform& xb = w->ColliderBody(other.colliderId_)->GetTransform();
  for (const b2Fixture* fa : mine)
    for (const b2Fixture* fb : theirs) {
      const b2Shape* sa = fa->GetShape();
      const b2Shape* sb = fb->GetShape();
      for (int ia = 0; ia < sa->GetChildCount(); ++ia)
        for (int ib = 0; ib < sb->GetChildCount(); ++ib) {
          b2DistanceInput in;
          in.proxyA.Set(sa, ia);
          in.proxyB.Set(sb, ib);
          in.transformA = xa;
          in.transformB = xb;
          // Measures from the rounded surface, not the core: circles of radius 0.5 with centres 3
          // apart give 3 - 0.5 - 0.5 = 2.
          in.useRadii = true;
          b2SimplexCache cache;
          // A zero count starts each pair from scratch; the cache holds nothing usable before the
          // first call.
          cache.count = 0;
          b2DistanceOutput out;
          b2Distance(&out, &cache, &in);
          // The first pair is taken whatever its distance, since best.distance starts at 0 and no
          // result could be smaller.
          if (!best.isValid || out.distance < best.distance) {
            best.isValid = true;
            best.distance = out.distance;
            best.pointA = ToGlm(out.pointA);
            best.pointB = ToGlm(out.pointB);
          }
        }
    }
  // With radii in use b2Distance reports 0 for overlapping shapes, not a negative depth, so
  // touching also counts as overlapped.
  best.isOverlapped = best.isValid && best.distance <= 0.0f;
  return best;
}

}  // namespace engine
