#pragma once
// Base of every 2D collider component. A collider puts its shapes on the body of the nearest
// Rigidbody2D on its object or a parent; without one it gets a static body of its own that
// follows its object. The object's scale applies to the shapes, and they are rebuilt when the
// scale or the collider's pose relative to its body changes. Only active, enabled colliders
// have fixtures.
//
// Everything the game reads here (bounds, trigger, enabled, body) is answered from this
// component's settings and the world's record of it; nothing requires touching Box2D.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds2D.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/ShapeSink.h"


namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

struct ColliderDistance2D {
  glm::vec2 pointA{0.0f};  // on this collider
  glm::vec2 pointB{0.0f};  // on the other
  float distance = 0.0f;   // negative would need penetration depth; 0 when overlapping
  bool isOverlapped = false;
  bool isValid = false;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  glm::vec2 offset() const { return offset_; }
  void SetOffset(const glm::vec2& offset);
  // Density counts only for bodies with useAutoMass.
  float density() const { return density_; }
  void SetDensity(float density);
  const PhysicsMaterial2D& sharedMaterial() const { return material_; }
  void SetSharedMaterial(const PhysicsMaterial2D& material);
  float friction() const { return material_.friction; }
  float bounciness() const { return material_.bounciness; }

  // The body this collider's shapes sit on, or null when it is static (or not live).
  Rigidbody2D* attachedRigidbody() const;
  // World-space box around the shapes; centred on the object with zero size when there are none.
  Bounds2D bounds() const;
  bool OverlapPoint(const glm::vec2& point) const;
  // Closest points between the two colliders' live shapes.
  ColliderDistance2D Distance(const Collider2D& other) const;
  // Live Box2D fixtures (0 when inactive or empty).
  int shapeCount() const;
  bool live() const;

  // The shapes in collider-local space, as the world builds its fixtures from them.
  void EmitShapes(ShapeSink& sink) const { BuildShapes(sink); }
  // The world's record of this collider; empty before it first went live. The record lives
  // until the component is destroyed, so the collider's contacts survive moving house.
  ColliderId physicsId() const { return colliderId_; }
  // Per-pair IgnoreCollision partners.
  bool Ignores(const Collider2D& other) const;
  void SetIgnoring(const Collider2D& other, bool ignore);

  // Called by the component hooks; final so derived colliders cannot skip them.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  Collider2D() = default;
  // Emits the shapes in collider-local space, offset applied. Called on every rebuild.
  virtual void BuildShapes(ShapeSink& sink) const = 0;
  // Derived setters call this when their geometry changed.
  void ShapesChanged();

 private:
  bool isTrigger_ = false;
  glm::vec2 offset_{0.0f};
  float density_ = 1.0f;
  PhysicsMaterial2D material_{};

  ColliderId colliderId_;
  std::vector<ObjectId> ignored_;
};

}  // namespace engine
