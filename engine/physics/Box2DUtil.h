#pragma once
// Conversions between the engine's glm types and Box2D's, shared by the physics sources.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

class Collider2D;

namespace physics_detail {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

inline b2Vec2 ToB2(const glm::vec2& v) { return b2Vec2(v.x, v.y); }
inline glm::vec2 ToGlm(const b2Vec2& v) { return glm::vec2(v.x, v.y); }

inline Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// In-plane angle of a rotation, radians.
inline float PlaneAngle(const glm::quat& q) {
  const glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(r.y, r.x);
}

inline void ObjectPose(const Transform& t, b2Vec2& position, float& angle) {
  const glm::vec3 p = t.position();
  position.Set(p.x, p.y);
  angle = PlaneAngle(t.rotation());
}

inline glm::quat PlaneRotation(float radians) { return glm::angleAxis(radians, glm::vec3(0.0f, 0.0f, 1.0f)); }

}  // namespace physics_detail
}  // namespace engine
