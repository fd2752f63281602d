#pragma once
// Builds a ribbon of quads along points in the xy plane: one quad per segment, joints
// sharing a bisecting normal so that bends have no gaps. Used by lines and trails.
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

struct RibbonStyle {
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Colour startColour = colours::white;
  Colour endColour = colours::white;
};

// `at(i)` gives point i; t runs 0 at the first point to 1 at the last.
template <class PointAt>
void BuildRibbon(size_t count, PointAt at, const RibbonStyle& style, Vertex* out) {
  auto normalOf = [](glm::vec3 a, glm::vec3 b) {
    glm::vec2 d(b.x - a.x, b.y - a.y);
    const float len = glm::length(d);
    if (len <= 0.0f) return glm::vec2(0.0f, 1.0f);
    d /= len;
    return glm::vec2(-d.y, d.x);
  };
  auto jointNormal = [&](size_t i) {
    glm::vec2 n(0.0f);
    if (i > 0) n += normalOf(at(i - 1), at(i));
    if (i + 1 < count) n += normalOf(at(i), at(i + 1));
    const float len = glm::length(n);
    return len > 1e-6f ? n / len : normalOf(at(i > 0 ? i - 1 : i), at(i + 1 < count ? i + 1 : i));
  };
  const float last = static_cast<float>(count > 1 ? count - 1 : 1);
  glm::vec2 n0 = jointNormal(0);
  for (size_t i = 0; i + 1 < count; ++i) {
    const glm::vec2 n1 = jointNormal(i + 1);
    const float t0 = static_cast<float>(i) / last, t1 = static_cast<float>(i + 1) / last;
    const float w0 = glm::mix(style.startWidth, style.endWidth, t0) * 0.5f;
    const float w1 = glm::mix(style.startWidth, style.endWidth, t1) * 0.5f;
    const Colour c0 = glm::mix(style.startColour, style.endColour, t0);
    const Colour c1 = glm::mix(style.startColour, style.endColour, t1);
    const glm::vec3 p0 = at(i), p1 = at(i + 1);
    Vertex* v = out + i * 4;
    v[0] = {p0 - glm::vec3(n0 * w0, 0.0f), {t0, 0.0f}, c0};
    v[1] = {p1 - glm::vec3(n1 * w1, 0.0f), {t1, 0.0f}, c1};
    v[2] = {p1 + glm::vec3(n1 * w1, 0.0f), {t1, 1.0f}, c1};
    v[3] = {p0 + glm::vec3(n0 * w0, 0.0f), {t0, 1.0f}, c0};
    n0 = n1;
  }
}

}  // namespace engine
