#pragma once
// A ribbon behind a moving object: a point is dropped whenever the object has moved
// minVertexDistance, and points older than `time` seconds fall off the tail.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  float widthMultiplier = 1.0f;
  Colour startColour = colours::white;
  Colour endColour{1.0f, 1.0f, 1.0f, 0.0f};
  bool emitting = true;

  // Forgets every point (after a teleport).
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int i) const { return points_[static_cast<size_t>(i)].position; }

  void Collect(const Camera& camera, DrawList& out) override;

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  std::shared_ptr<Material> DefaultMaterial() const override;

 private:
  struct Point {
    glm::vec3 position;
    double born;
  };
  static constexpr size_t kReservedPoints = 64;
  std::vector<Point> points_;  // oldest first
};

}  // namespace engine
