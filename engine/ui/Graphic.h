#pragma once
// Anything the UI draws. A graphic needs a RectTransform on its object; it is drawn in
// hierarchy order (parents before children, siblings in order) and can be a hit-test target.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class DrawList;
class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 colour{1.0f};
  bool raycastTarget = true;
  // Multiplied into `colour` when drawn: a selectable's state tint.
  glm::vec4 stateTint{1.0f};

  RectTransform* rectTransform() const;
  // True when a screen point counts as a hit on this graphic (its rectangle by default).
  virtual bool RaycastHit(glm::vec2 screenPoint) const;
  // Appends this graphic's geometry; `alpha` is the canvas groups' combined alpha.
  virtual void Populate(DrawList& out, float alpha) const = 0;

  glm::vec4 drawColour(float alpha) const {
    glm::vec4 c = colour * stateTint;
    c.a *= alpha;
    return c;
  }
  void SetColour(glm::vec4 c) { colour = c; }
};

}  // namespace engine::ui
