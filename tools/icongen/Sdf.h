/*
 * Builds icon outlines from small functions of a 2D point. The primitives return a signed distance
 * to one shape, and Union, Subtract and Intersect join such distances with min and max, so an icon
 * is one expression worked out afresh for each point. After a join the sign still tells inside
 * from outside, but the size may be only a bound on the true distance.
 */
#pragma once
// Signed distance primitives for icon shapes, in cell units (negative inside).
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace icongen {

using glm::vec2;

inline float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
inline float Ring(vec2 p, vec2 c, float r, float halfWidth) { return std::fabs(glm::length(p - c) - r) - halfWidth; }
inline float Box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
  // The core shrinks by round and the last subtraction grows it back, so half stays the outer
  // size: half 0.5 and round 0.1 give q.x 0.1 on the edge, hence 0.
  const vec2 q = glm::abs(p - c) - half + round;
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
inline float Capsule(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// Exact distance to a simple polygon.
inline float Polygon(vec2 p, const std::vector<vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const vec2 e = v[j] - v[i];
    const vec2 w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // An edge crossed by a horizontal ray from p flips the sign, so an odd number of crossings
    // means inside.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// An arc of a ring between two angles (radians, counter-clockwise from +x), round ends.
inline float Arc(vec2 p, vec2 c, float r, float a0, float a1, float halfWidth) {
  const vec2 q = p - c;
  float a = std::atan2(q.y, q.x);
  while (a < a0) a += 6.2831853f;
  // The angle is now at least a0: with a0 = 3 and a1 = 4, a point at -2.5 has become 3.78 and lies
  // on the arc.
  if (a <= a1) return std::fabs(glm::length(q) - r) - halfWidth;
  const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0));
  const vec2 e1 = c + r * vec2(std::cos(a1), std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}
inline vec2 Rotate(vec2 p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }

}  // namespace icongen
