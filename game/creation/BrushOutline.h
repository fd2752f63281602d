#pragma once
// A ring under the pointer the size of the brush, while a planet is being edited: painting
// blind is guesswork. On touch screens, where nothing hovers, it shows under the finger.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace engine {
class LineRenderer;
}

class BrushOutline : public engine::Behaviour {
 public:
  static constexpr int kSegments = 48;
  engine::Ref<engine::LineRenderer> line;
  // The ring's centre and radius in the world; the radius is the brush's.
  glm::vec2 centre{0.0f};
  float radius = 0.0f;
  bool visible() const { return visible_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<glm::vec3> points_;
  bool visible_ = false;
};
