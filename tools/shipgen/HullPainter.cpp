/*
 * Paints a sprite pixel by pixel, turning each pixel's distance to the outline into coverage,
 * shading depth and trim. PaintHull sizes the image from the outline, then lays body, trim,
 * stripes, glass, muzzles and engine glow through Over, so the order of these layers decides what
 * hides what. Colour stays in floats with unmultiplied alpha until the last step rounds it to
 * bytes.
 */
#include "tools/shipgen/HullPainter.h"

#include <algorithm>
#include <cmath>

namespace shipgen {

namespace {

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping t keeps the nearest point on the segment, not on the endless line through it; two
  // equal points give a len2 of 0, where t is set to 0 to avoid the division.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Distance to the outline, negative inside (even-odd rule).
float SignedDistance(glm::vec2 p, const std::vector<glm::vec2>& poly) {
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 a = poly[i], b = poly[j];
    d = std::min(d, SegmentDistance(p, a, b));
    // An edge counts only if its ends lie on different sides of p.y, so b.y - a.y cannot be zero
    // here, and a corner level with p is not counted twice where the outline passes through it.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -d : d;
}

glm::vec4 Over(glm::vec4 dst, glm::vec3 c, float a) {
  // Dividing by outA keeps the colour unmultiplied: half-covered red over an empty pixel stays
  // full red with alpha 0.5 instead of darkening.
  const float outA = a + dst.a * (1.0f - a);
  if (outA <= 0.0f) return glm::vec4(0.0f);
  const glm::vec3 rgb = (c * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
  return {rgb, outA};
}

float Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

}  // namespace

engine::codec::Image PaintHull(const HullStyle& s, float ppu) {
  glm::vec2 extent{0.0f};
  for (glm::vec2 p : s.outline) extent = glm::max(extent, glm::abs(p));
  const float margin = 0.6f;  // ship units of clear space for the anti-aliased rim and glows
  // Measured both ways from the origin, so a lopsided outline still has the origin at the image's
  // centre. An extent of 2 at 8 pixels a unit gives (2 + 0.6) * 2 * 8 = 41.6, rounded up to 42
  // pixels.
  const int w = static_cast<int>(std::ceil((extent.x + margin) * 2.0f * ppu));
  const int h = static_cast<int>(std::ceil((extent.y + margin) * 2.0f * ppu));
  engine::codec::Image img;
  img.width = static_cast<uint32_t>(w);
  img.height = static_cast<uint32_t>(h);
  img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  const float px = 1.0f / ppu;
  const float size = std::max(extent.x, extent.y);
  const float trimWidth = std::clamp(size * 0.06f, 0.18f, 0.6f);
  const float plate = std::clamp(size * 0.22f, 0.9f, 3.0f);  // panel size
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Ship units, y up, origin at the centre.
      const glm::vec2 p{(x + 0.5f) / ppu - w * 0.5f / ppu, (h * 0.5f - (y + 0.5f)) / ppu};
      const float d = SignedDistance(p, s.outline);
      // A ramp one pixel wide centred on the outline: d of 0 gives half coverage, half a pixel
      // inside gives full, half a pixel outside none.
      const float cover = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      glm::vec4 c{0.0f};
      if (cover > 0.0f) {
        const float depth = std::clamp(-d / (size * 0.35f), 0.0f, 1.0f);  // 0 at the rim
        glm::vec3 body = s.base * (0.55f + 0.6f * std::sqrt(depth));
        // Light from the upper left, a lit spine, panel seams and a little grain.
        body *= 0.92f + 0.16f * std::clamp(0.5f + 0.5f * (p.y - p.x * 0.3f) / (extent.y + 0.01f), 0.0f, 1.0f);
        const float spine = std::exp(-std::pow(p.y / (extent.y * 0.12f + 0.05f), 2.0f));
        body += glm::vec3(0.12f) * spine;
        const glm::vec2 cell = p / plate;
        const float seamX = std::fabs(cell.x - std::round(cell.x)), seamY = std::fabs(cell.y - std::round(cell.y));
        // Seam distance is scaled back from cells to ship units, so the line's width in pixels
        // does not depend on the plate size; the depth test keeps seams off the rim.
        if (std::min(seamX, seamY) * plate < px * 0.9f && depth > 0.08f) body *= 0.72f;
        body *= 0.96f + 0.08f * Hash(x / 2, y / 2);
        c = Over(c, body, cover);
        const float trim = std::clamp((d + trimWidth) / px + 0.5f, 0.0f, 1.0f) * cover;
        c = Over(c, s.trim * 0.85f, trim * 0.9f);
        // Stripes of the faction's colour across the wings.
        if (std::fabs(p.y) > extent.y * 0.55f && std::fabs(std::fmod(std::fabs(p.x) + 10.0f, plate) - plate * 0.5f) < plate * 0.14f)
          c = Over(c, s.trim, 0.55f * cover);
      }
      // Cockpit glass: a small ellipse with a highlight.
      const glm::vec2 q = (p - s.cockpit) / glm::vec2(size * 0.16f + 0.25f, size * 0.07f + 0.18f);
      const float r = glm::length(q);
      if (r < 1.0f && cover > 0.0f) {
        const float edge = std::clamp((1.0f - r) * 8.0f, 0.0f, 1.0f);
        glm::vec3 glass = glm::mix(glm::vec3(0.08f, 0.14f, 0.2f), glm::vec3(0.6f, 0.9f, 1.0f), std::clamp(0.7f - q.y * 0.5f - r * 0.4f, 0.0f, 1.0f));
        c = Over(c, glass, edge * cover);
      }
      for (glm::vec2 m : s.muzzles) {
        if (cover <= 0.0f) break;
        const float md = glm::length(p - m);
        c = Over(c, glm::vec3(0.08f), std::clamp((0.28f - md) / px, 0.0f, 1.0f) * 0.9f);
      }
      for (glm::vec2 e : s.engines) {
        const float ed = glm::length(p - e);
        const float core = std::clamp((0.32f - ed) / px, 0.0f, 1.0f);
        // Unlike the glass and muzzles, the glow ignores cover and so spills past the rim into the
        // margin.
        const float halo = std::exp(-ed * ed / 0.35f) * 0.8f;
        c = Over(c, glm::mix(s.glow, glm::vec3(1.0f), 0.35f), std::max(core, halo));
      }
      uint8_t* out = &img.rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
      out[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
    }
  return img;
}

}  // namespace shipgen
