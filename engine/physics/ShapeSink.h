#pragma once
// Collects a collider's shapes in its own local space (offset applied, scale not yet).
// The world turns them into Box2D fixtures on the collider's body.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ShapeDesc {
  enum class Type : uint8_t { Circle, Polygon, Edge };
  Type type = Type::Circle;
  uint8_t count = 0;  // polygon vertices (3..8) or 2 for an edge
  float radius = 0.0f;
  glm::vec2 points[8];  // circle centre in points[0]
};

class ShapeSink {
 public:
  explicit ShapeSink(std::vector<ShapeDesc>& out) : out_(out) {}
  void AddCircle(const glm::vec2& centre, float radius);
  // A convex outline of 3 to 8 vertices in either winding; anything else is dropped.
  void AddPolygon(std::span<const glm::vec2> convex);
  void AddEdge(const glm::vec2& a, const glm::vec2& b);
  void Reserve(size_t n) { out_.reserve(out_.size() + n); }

 private:
  std::vector<ShapeDesc>& out_;
};

}  // namespace engine
