#pragma once
// World-space outlines of every live collider, for the renderer's physics overlay. Filled by
// PhysicsWorld2D::CollectDebugShapes; the vectors keep their capacity between frames.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct DebugShapes {
  enum class Kind : uint8_t { Dynamic, Kinematic, Static, Trigger, Sleeping };
  struct Circle {
    glm::vec2 centre;
    float radius;
    float angle;  // body angle in radians, to draw a spoke
    Kind kind;
  };
  struct Polygon {
    uint32_t first;  // index into vertices
    uint32_t count;
    Kind kind;
  };
  struct Line {
    glm::vec2 a, b;
    Kind kind;
  };
  std::vector<Circle> circles;
  std::vector<Polygon> polygons;
  std::vector<glm::vec2> vertices;
  std::vector<Line> lines;

  void Clear() {
    circles.clear();
    polygons.clear();
    vertices.clear();
    lines.clear();
  }
};

}  // namespace engine
