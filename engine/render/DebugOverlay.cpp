/*
 * Draws debug outlines and a block of statistics text as coloured quads in an overlay pass. When
 * the pass runs and visible is set, Draw first lets DrawShapes collect outlines from shapeSource
 * and flush them with the main camera's matrix. It then builds the text and adds a backing and the
 * glyphs, placed in pixels from the bottom-left. Outlines and glyphs share lineQuads_ as scratch
 * space, so each batch is copied into the draw list before the next one clears it.
 */
#include "engine/render/DebugOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugFont.h"

namespace engine {

namespace {
Colour KindColour(DebugShapes::Kind k) {
  switch (k) {
    case DebugShapes::Kind::Dynamic: return {0.3f, 1.0f, 0.4f, 0.9f};
    case DebugShapes::Kind::Kinematic: return {0.4f, 0.6f, 1.0f, 0.9f};
    case DebugShapes::Kind::Static: return {1.0f, 0.8f, 0.3f, 0.9f};
    case DebugShapes::Kind::Trigger: return {1.0f, 0.3f, 1.0f, 0.9f};
    case DebugShapes::Kind::Sleeping: return {0.6f, 0.6f, 0.6f, 0.9f};
  }
  // Reached only by a value outside the listed kinds.
  return colours::white;
}
}  // namespace

DebugOverlay::DebugOverlay(RenderSystem& system) : system_(system) {
  material_ = Material::Create("line");
  material_->name = "DebugOverlay";
  // The callback captures this, so the destructor has to remove the pass. Checking visible on each
  // run lets it be toggled without registering again.
  pass_ = system_.AddOverlayPass(1000, [this](OverlayContext& ctx) {
    if (visible) Draw(ctx);
  });
  text_.reserve(512);
}

// Uses system_, so the render system must outlive the overlay.
DebugOverlay::~DebugOverlay() { system_.RemoveOverlayPass(pass_); }

void DebugOverlay::AddLine(glm::vec2 a, glm::vec2 b, float width, const Colour& c) {
  glm::vec2 d = b - a;
  const float len = glm::length(d);
  // A zero-length line has no direction, and normalising it would divide by zero.
  if (len <= 0.0f) return;
  // The perpendicular, half the width long. From (0,0) to (10,0) with width 2, n is (0,1) and the
  // corners are (0,-1), (10,-1), (10,1) and (0,1).
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
  lineQuads_.push_back({glm::vec3(a - n, 0.0f), {0, 0}, c});
  lineQuads_.push_back({glm::vec3(b - n, 0.0f), {1, 0}, c});
  lineQuads_.push_back({glm::vec3(b + n, 0.0f), {1, 1}, c});
  lineQuads_.push_back({glm::vec3(a + n, 0.0f), {0, 1}, c});
}

void DebugOverlay::DrawShapes(OverlayContext& ctx) {
  Camera* cam = Camera::main();
  lineQuads_.clear();
  if (!shapeSource || !cam) return;
  // shapes_ is kept between frames, so the last frame's shapes must go before the source adds new
  // ones.
  shapes_.Clear();
  shapeSource(shapes_);
  // At least 1, as the next step divides by it.
  const float pixels = static_cast<float>(std::max(1, cam->pixelHeight()));
  // Outlines one pixel wide at the current zoom.
  const float px = cam->orthographicSize * 2.0f / pixels * 1.5f;
  // Only what the camera sees is drawn: a shattered play area has tens of thousands of circles,
  // most of them off screen at any zoom worth debugging.
  const glm::vec2 centre(cam->transform().position());
  // Grown by one line width, so an outline just outside the border still shows the part that
  // reaches in.
  const glm::vec2 half(cam->orthographicSize * cam->aspect() + px, cam->orthographicSize + px);
  const glm::vec2 viewMin = centre - half, viewMax = centre + half;
  auto visible = [&](glm::vec2 lo, glm::vec2 hi) {
    return hi.x >= viewMin.x && lo.x <= viewMax.x && hi.y >= viewMin.y && lo.y <= viewMax.y;
  };
  for (const auto& c : shapes_.circles) {
    const glm::vec2 r(c.radius);
    if (!visible(c.centre - r, c.centre + r)) continue;
    // As many sides as the circle is wide in pixels, up to 24: a dot needs no more than a hexagon.
    const float across = c.radius * 2.0f / px;
    // With orthographicSize 5 and 720 pixels, px is about 0.0208, so a radius of 0.1 gives 9.6 and
    // nine sides.
    const int segments = std::clamp(static_cast<int>(across), 6, 24);
    const Colour col = KindColour(c.kind);
    const float step = 6.2831853f / static_cast<float>(segments);
    glm::vec2 prev = c.centre + glm::vec2(c.radius, 0.0f);
    for (int i = 1; i <= segments; ++i) {
      const float a = static_cast<float>(i) * step;
      const glm::vec2 next = c.centre + c.radius * glm::vec2(std::cos(a), std::sin(a));
      AddLine(prev, next, px, col);
      prev = next;
    }
    // A spoke from the centre shows the rotation, which the outline alone would hide.
    AddLine(c.centre, c.centre + c.radius * glm::vec2(std::cos(c.angle), std::sin(c.angle)), px, col);
  }
  for (const auto& p : shapes_.polygons) {
    // An empty polygon has no first vertex to start the bounds from, and a range past the end of
    // the shared vertex array is skipped.
    if (p.count == 0 || p.first + p.count > shapes_.vertices.size()) continue;
    glm::vec2 lo = shapes_.vertices[p.first], hi = lo;
    for (uint32_t i = 1; i < p.count; ++i) {
      lo = glm::min(lo, shapes_.vertices[p.first + i]);
      hi = glm::max(hi, shapes_.vertices[p.first + i]);
    }
    if (!visible(lo, hi)) continue;
    const Colour col = KindColour(p.kind);
    // The modulo closes the outline: four vertices give edges 0-1, 1-2, 2-3 and 3-0.
    for (uint32_t i = 0; i < p.count; ++i)
      AddLine(shapes_.vertices[p.first + i], shapes_.vertices[p.first + (i + 1) % p.count], px, col);
  }
  for (const auto& l : shapes_.lines)
    if (visible(glm::min(l.a, l.b), glm::max(l.a, l.b))) AddLine(l.a, l.b, px, KindColour(l.kind));
  // AddLine pushes four vertices per quad.
  lastOutlineQuads_ = static_cast<uint32_t>(lineQuads_.size() / 4);
  if (lineQuads_.empty()) return;
  // One piece of geometry for every outline, so they cost one sort entry and one draw.
  Vertex* v = ctx.list().AddQuads(material_.get(), nullptr, lastOutlineQuads_, 0, 0.0f);
  std::copy(lineQuads_.begin(), lineQuads_.end(), v);
  ctx.Flush(cam->viewProjectionMatrix());
}

void DebugOverlay::AddText(OverlayContext& ctx, const std::string& text, glm::vec2 topLeft) {
  const float s = textScale;
  glm::vec2 pen = topLeft;
  const Colour c = colours::white;
  lineQuads_.clear();
  // Room for the longest text the overlay keeps, every glyph fully lit: the count of lit pixels
  // changes with the figures shown, and a frame must not grow the buffer for a longer number.
  const size_t worst = std::max(text.size(), text_.capacity()) * 15 * 4;
  if (lineQuads_.capacity() < worst) lineQuads_.reserve(worst);
  for (char ch : text) {
    if (ch == '\n') {
      // Back to the left edge and down seven units: five rows of glyph and two of spacing.
      pen = glm::vec2(topLeft.x, pen.y - 7.0f * s);
      continue;
    }
    const uint16_t g = debugfont::Glyph(ch);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x) {
        if (!debugfont::Pixel(g, x, y)) continue;
        // y grows upwards, so row 0 lies directly below the pen and later rows go further down.
        const glm::vec2 lo(pen.x + static_cast<float>(x) * s, pen.y - static_cast<float>(y + 1) * s);
        lineQuads_.push_back({glm::vec3(lo, 0.0f), {0, 0}, c});
        lineQuads_.push_back({glm::vec3(lo.x + s, lo.y, 0.0f), {1, 0}, c});
        lineQuads_.push_back({glm::vec3(lo.x + s, lo.y + s, 0.0f), {1, 1}, c});
        lineQuads_.push_back({glm::vec3(lo.x, lo.y + s, 0.0f), {0, 1}, c});
      }
    // Three columns and one of spacing; characters without a glyph advance as well.
    pen.x += 4.0f * s;
  }
  if (lineQuads_.empty()) return;
  // Reserves for the worst case in quads, not the current count, so the list need not grow when a
  // figure gains a digit.
  ctx.list().ReserveQuads(worst / 4);
  Vertex* v = ctx.list().AddQuads(material_.get(), nullptr, static_cast<uint32_t>(lineQuads_.size() / 4), 1, 0.0f);
  std::copy(lineQuads_.begin(), lineQuads_.end(), v);
}

void DebugOverlay::Draw(OverlayContext& ctx) {
  DrawShapes(ctx);
  const float ms = Time::unscaledDeltaTime() * 1000.0f;
  // The first frame sets the value; later ones move it a tenth of the way, so 16 ms followed by a
  // 26 ms frame gives 17. This keeps the figures readable.
  smoothedMs_ = smoothedMs_ <= 0.0f ? ms : smoothedMs_ + (ms - smoothedMs_) * 0.1f;
  char buf[192];
  const size_t objects = Engine::Exists() ? Engine::Get().objectCount() : 0;
  const size_t components = Engine::Exists() ? Engine::Get().componentCount() : 0;
  const auto& stats = system_.lastFrame();
  std::snprintf(buf, sizeof buf, "FRAME %.2f MS\nFPS %.0f\nOBJECTS %zu\nCOMPONENTS %zu\nDRAWS %u ITEMS %u", smoothedMs_,
                smoothedMs_ > 0.0f ? 1000.0f / smoothedMs_ : 0.0f, objects, components, stats.drawCalls, stats.items);
  // Copied out now because buf is reused for the timings below. snprintf cuts text that would
  // overrun buf.
  text_.assign(buf);
  if (Engine::Exists()) {
    // The last finished frame, phase by phase (this one is still being drawn).
    const FrameTimings& t = Engine::Get().lastFrameTimings();
    std::snprintf(buf, sizeof buf,
                  "\nINPUT %.2f\nPHYSICS %.2f (%d STEPS)\nFIXED %.2f UPDATE %.2f\nLATE %.2f DESTROY %.2f\nRENDER %.2f UI %.2f",
                  t[FramePhase::Input], t[FramePhase::Physics], t.fixedSteps, t[FramePhase::FixedUpdate],
                  t[FramePhase::Update] + t[FramePhase::Routines], t[FramePhase::LateUpdate], t[FramePhase::Destroy],
                  t[FramePhase::Render], t[FramePhase::Ui]);
    text_ += buf;
  }
  if (extraText) {
    text_ += '\n';
    // The callback appends to text_ itself and may add several lines; the backing is measured
    // afterwards so that it covers them.
    extraText(text_);
  }
  // A dark backing keeps the text readable over bright planets.
  const float s = textScale;
  // Counts lines and the longest one: "AB\nCDE" gives 2 and 3. The sizes below use the 4 by 7 cell
  // of AddText and must change with it.
  int lines = 1, longest = 0, current = 0;
  for (char c : text_) {
    if (c == '\n') ++lines, current = 0;
    else longest = std::max(longest, ++current);
  }
  const glm::vec2 topLeft(8.0f, static_cast<float>(ctx.height()) - 8.0f);
  const glm::vec2 lo(topLeft.x - 4.0f, topLeft.y - static_cast<float>(lines) * 7.0f * s - 2.0f);
  const glm::vec2 hi(topLeft.x + static_cast<float>(longest) * 4.0f * s + 4.0f, topLeft.y + 4.0f);
  Vertex* v = ctx.list().AddQuads(material_.get(), nullptr, 1, 0, 0.0f);
  const Colour back(0.0f, 0.0f, 0.0f, 0.6f);
  // Corners run anticlockwise from the bottom-left, as in AddLine, and are filled in before
  // AddText adds to the same list.
  v[0] = {glm::vec3(lo, 0.0f), {0, 0}, back};
  v[1] = {glm::vec3(hi.x, lo.y, 0.0f), {1, 0}, back};
  v[2] = {glm::vec3(hi, 0.0f), {1, 1}, back};
  v[3] = {glm::vec3(lo.x, hi.y, 0.0f), {0, 1}, back};
  AddText(ctx, text_, topLeft);
}

}  // namespace engine
