/*
 * Keeps one shared list of 3D colliders and casts a ray by testing them in turn, shrinking the
 * reach to the closest hit so far. Removal reorders the list, so the winner between equally
 * distant colliders can change.
 */
#include "engine/physics/Physics3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider3D.h"

namespace engine {

namespace {
std::vector<Collider3D*>& Registry() {
  static std::vector<Collider3D*> r;
  return r;
}

}  // namespace

// A plain list: there are only ever a few 3D colliders.
void Physics3D::Register(Collider3D& c) {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), &c) == r.end()) r.push_back(&c);
}

void Physics3D::Unregister(Collider3D& c) {
  auto& r = Registry();
  const auto it = std::find(r.begin(), r.end(), &c);
  if (it == r.end()) return;
  *it = r.back();
  r.pop_back();
}

SceneObject* RaycastHit3D::sceneObject() const {
  Collider3D* c = collider.get();
  return c ? &c->sceneObject() : nullptr;
}

bool Physics3D::Raycast(const Ray3& ray, RaycastHit3D& hit, float maxDistance, int layerMask) {
  hit = RaycastHit3D{};
  const float len2 = glm::dot(ray.direction, ray.direction);
  // Negated comparisons make NaN fail too, along with a zero direction or negative distance.
  if (!(len2 > 0.0f) || !(maxDistance >= 0.0f)) return false;
  // Scaling to unit length makes d a true distance: direction (0, 0, 5) has len2 25 and is divided
  // by 5.
  const Ray3 unit(ray.origin, ray.direction / std::sqrt(len2));
  float best = maxDistance;
  bool found = false;
  for (Collider3D* c : Registry()) {
    if (((static_cast<uint32_t>(layerMask) >> c->sceneObject().layer()) & 1u) == 0) continue;
    float d;
    glm::vec3 n;
    if (!c->IntersectRay(unit, best, d, n)) continue;
    // A first hit at exactly maxDistance is kept here; later ones must be strictly nearer.
    if (found && d >= best) continue;
    best = d;
    found = true;
    hit.point = unit.origin + unit.direction * d;
    hit.normal = n;
    hit.distance = d;
    hit.collider = c;
  }
  return found;
}

}  // namespace engine
