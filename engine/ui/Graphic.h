#pragma once
// Anything the UI draws. A graphic needs a RectTransform on its object; it is drawn in
// hierarchy order (parents before children, siblings in order) and can be a hit-test target.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class DrawList;
class RectTransform;

// A running hash of what the interface would draw. Each element adds the values its geometry
// depends on; when the whole screen's hash is the one of the last frame, last frame's draw list
// is still right and is drawn again as it is.
struct UiFingerprint {
  uint64_t value = 14695981039346656037ull;
  void Word(uint64_t v) { value = (value ^ v) * 1099511628211ull; }
  void Float(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Word(bits);
  }
  void Vec2(glm::vec2 v) {
    Float(v.x);
    Float(v.y);
  }
  void Vec4(glm::vec4 v) {
    Vec2({v.x, v.y});
    Vec2({v.z, v.w});
  }
  void Pointer(const void* p) { Word(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void String(std::string_view s) { Word(std::hash<std::string_view>{}(s)); }
};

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
  // Adds every value Populate reads besides the rect transforms and canvas groups above it.
  // A graphic that draws from anything else must add it here, or it will not be redrawn.
  virtual void AddToFingerprint(UiFingerprint& f) const {
    f.Vec4(colour);
    f.Vec4(stateTint);
  }

  glm::vec4 drawColour(float alpha) const {
    glm::vec4 c = colour * stateTint;
    c.a *= alpha;
    return c;
  }
  void SetColour(glm::vec4 c) { colour = c; }
};

}  // namespace engine::ui
