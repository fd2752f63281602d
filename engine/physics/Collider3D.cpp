/*
 * Tests rays against boxes and unbounded planes, and keeps each collider registered with Physics3D
 * while it is enabled. Both tests write distance and normal only when they return true. Unregister
 * can run twice for one collider, from OnDisable and again from the destructor.
 */
#include "engine/physics/Collider3D.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics3D.h"

namespace engine {

Collider3D::~Collider3D() { Physics3D::Unregister(*this); }
void Collider3D::OnEnable() { Physics3D::Register(*this); }
void Collider3D::OnDisable() { Physics3D::Unregister(*this); }

bool BoxCollider3D::IntersectRay(const Ray3& ray, float maxDistance, float& distance, glm::vec3& normal) const {
  // Slabs in the box's local space; the parameter along the ray is the same in both spaces
  // because the local direction is not renormalised.
  const glm::mat4 toLocal = transform().worldToLocalMatrix();
  const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - centre;
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
  const glm::vec3 h = glm::abs(size) * 0.5f;
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these two faces never crosses them, so it can hit only if it starts
    // between them; skipping also avoids dividing by zero.
    if (d[i] == 0.0f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    // With h 1, o -5 and d 1 the crossings are 4 and 6: entry at 4 through the negative face,
    // hence sign -1.
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    // The ray is inside the box from its latest entry to its earliest exit, and the latest entry
    // decides the face.
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      sign = s;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (tFar < 0.0f) return false;
  glm::vec3 localNormal(0.0f);
  if (tNear < 0.0f || axis < 0) {
    // Starting inside: report the start point, facing back along the ray.
    distance = 0.0f;
    normal = -ray.direction;
    return true;
  }
  if (tNear > maxDistance) return false;
  localNormal[axis] = sign;
  distance = tNear;
  // The transposed inverse keeps the normal perpendicular to its face under non-uniform scale.
  const glm::mat3 normalMatrix = glm::transpose(glm::mat3(toLocal));
  normal = glm::normalize(normalMatrix * localNormal);
  return true;
}

bool PlaneCollider3D::IntersectRay(const Ray3& ray, float maxDistance, float& distance, glm::vec3& outNormal) const {
  const glm::vec3 n = glm::normalize(transform().TransformDirection(normal));
  const glm::vec3 p = transform().position();
  const float denom = glm::dot(n, ray.direction);
  // A ray almost parallel to the plane counts as a miss, which keeps the division below bounded.
  if (std::fabs(denom) < 1e-8f) return false;
  const float t = glm::dot(p - ray.origin, n) / denom;
  if (t < 0.0f || t > maxDistance) return false;
  distance = t;
  outNormal = denom < 0.0f ? n : -n;
  return true;
}

}  // namespace engine
