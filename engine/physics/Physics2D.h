#pragma once
// Queries against the running 2D world, and the collision settings of the project.
//
// Every query takes a layer mask (bit n = layer n), writes into the caller's buffer and
// returns how many entries it wrote; hits beyond the buffer are dropped. Ray, line and circle
// casts return one hit per collider, nearest first. Triggers are reported (queriesHitTriggers),
// and so are colliders that contain the start point, at distance 0 with the normal facing
// back along the cast (queriesStartInColliders). Queries see bodies as of the last step or
// transform sync: call SyncTransforms() first to see transforms moved since.
//
// Casts and lines take an optional `ignore`: colliders of that object and of its children are
// left out, so a ship can look ahead from inside its own hull. Without one, start-inside
// reporting is as above.
//
// Overlap results are raw pointers valid until objects are next destroyed; read them at once.
#include <cstdint>
#include <limits>
#include <span>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class SceneObject;

class Physics2D {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  // Casts "of unlimited length" stop here: far beyond any play area, near enough to keep
  // single-precision fractions meaningful.
  static constexpr float MaxCastDistance = 100000.0f;

  static inline bool queriesHitTriggers = true;
  static inline bool queriesStartInColliders = true;

  // Layer collision matrix (all pairs collide by default). Changes refilter live contacts.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static uint32_t GetLayerCollisionMask(int layer);
  // Per collider pair; forgotten when either collider is destroyed.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);
  static bool LayersCollide(int layerA, int layerB);

  static void SyncTransforms();

  // Nearest hit, or an empty record.
  static RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance = Infinity,
                              int layerMask = DefaultRaycastLayers, const SceneObject* ignore = nullptr);
  // Every hit along the ray, nearest first.
  static int Raycast(const glm::vec2& origin, const glm::vec2& direction, std::span<RaycastHit2D> results,
                     float distance = Infinity, int layerMask = DefaultRaycastLayers,
                     const SceneObject* ignore = nullptr);
  static int RaycastNonAlloc(const glm::vec2& origin, const glm::vec2& direction, std::span<RaycastHit2D> results,
                             float distance = Infinity, int layerMask = DefaultRaycastLayers) {
    return Raycast(origin, direction, results, distance, layerMask);
  }
  static int RaycastAll(const glm::vec2& origin, const glm::vec2& direction, std::span<RaycastHit2D> results,
                        float distance = Infinity, int layerMask = DefaultRaycastLayers,
                        const SceneObject* ignore = nullptr) {
    return Raycast(origin, direction, results, distance, layerMask, ignore);
  }
  static RaycastHit2D Linecast(const glm::vec2& start, const glm::vec2& end, int layerMask = DefaultRaycastLayers,
                               const SceneObject* ignore = nullptr);
  static int Linecast(const glm::vec2& start, const glm::vec2& end, std::span<RaycastHit2D> results,
                      int layerMask = DefaultRaycastLayers, const SceneObject* ignore = nullptr);
  static RaycastHit2D CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                                 float distance = Infinity, int layerMask = DefaultRaycastLayers,
                                 const SceneObject* ignore = nullptr);
  static int CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                        std::span<RaycastHit2D> results, float distance = Infinity,
                        int layerMask = DefaultRaycastLayers, const SceneObject* ignore = nullptr);

  static int OverlapCircle(const glm::vec2& point, float radius, std::span<Collider2D*> results,
                           int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapCircle(const glm::vec2& point, float radius, int layerMask = DefaultRaycastLayers);
  static int OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results, int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapPoint(const glm::vec2& point, int layerMask = DefaultRaycastLayers);
  static int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees,
                        std::span<Collider2D*> results, int layerMask = DefaultRaycastLayers);
  // Colliders overlapping `collider` (itself excluded).
  static int OverlapCollider(const Collider2D& collider, std::span<Collider2D*> results, int layerMask = AllLayers);
};

}  // namespace engine
