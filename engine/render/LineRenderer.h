#pragma once
// A polyline drawn as a flat ribbon, coloured and widened from start to end (beams, lasers).
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  Colour startColour = colours::white;
  Colour endColour = colours::white;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n);
  // Room for n points from the start, so a line that is first drawn mid-game does not take it then.
  void Reserve(int n);
  void SetPosition(int index, const glm::vec3& p);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<glm::vec3>& points);
  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColour(const Colour& c) { startColour = endColour = c; }

  void Collect(const Camera& camera, DrawList& out) override;

 protected:
  std::shared_ptr<Material> DefaultMaterial() const override;

 private:
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> world_;
};

}  // namespace engine
