#include "engine/render/DebugOverlay.h"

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
  return colours::white;
}
}  // namespace

DebugOverlay::DebugOverlay(RenderSystem& system) : system_(system) {
  material_ = Material::Create("line");
  material_->name = "DebugOverlay";
  pass_ = system_.AddOverlayPass(1000, [this](OverlayContext& ctx) {
    if (visible) Draw(ctx);
  });
  text_.reserve(512);
}

DebugOverlay::~DebugOverlay() { system_.RemoveOverlayPass(pass_); }

void DebugOverlay::AddLine(OverlayContext& ctx, glm::vec2 a, glm::vec2 b, float width, const Colour& c) {
  glm::vec2 d = b - a;
  const float len = glm::length(d);
  if (len <= 0.0f) return;
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
  Vertex* v = ctx.list().AddQuads(material_.get(), nullptr, 1, 0, 0.0f);
  v[0] = {glm::vec3(a - n, 0.0f), {0, 0}, c};
  v[1] = {glm::vec3(b - n, 0.0f), {1, 0}, c};
  v[2] = {glm::vec3(b + n, 0.0f), {1, 1}, c};
  v[3] = {glm::vec3(a + n, 0.0f), {0, 1}, c};
}

void DebugOverlay::DrawShapes(OverlayContext& ctx) {
  Camera* cam = Camera::main();
  if (!shapeSource || !cam) return;
  shapes_.Clear();
  shapeSource(shapes_);
  // Outlines one pixel wide at the current zoom.
  const float px = cam->orthographicSize * 2.0f / static_cast<float>(std::max(1, cam->pixelHeight())) * 1.5f;
  for (const auto& c : shapes_.circles) {
    constexpr int segments = 24;
    const Colour col = KindColour(c.kind);
    for (int i = 0; i < segments; ++i) {
      const float a0 = static_cast<float>(i) / segments * 6.2831853f;
      const float a1 = static_cast<float>(i + 1) / segments * 6.2831853f;
      AddLine(ctx, c.centre + c.radius * glm::vec2(std::cos(a0), std::sin(a0)),
              c.centre + c.radius * glm::vec2(std::cos(a1), std::sin(a1)), px, col);
    }
    AddLine(ctx, c.centre, c.centre + c.radius * glm::vec2(std::cos(c.angle), std::sin(c.angle)), px, col);
  }
  for (const auto& p : shapes_.polygons) {
    const Colour col = KindColour(p.kind);
    for (uint32_t i = 0; i < p.count; ++i) {
      const size_t a = p.first + i, b = p.first + (i + 1) % p.count;
      if (b < shapes_.vertices.size()) AddLine(ctx, shapes_.vertices[a], shapes_.vertices[b], px, col);
    }
  }
  for (const auto& l : shapes_.lines) AddLine(ctx, l.a, l.b, px, KindColour(l.kind));
  ctx.Flush(cam->viewProjectionMatrix());
}

void DebugOverlay::AddText(OverlayContext& ctx, const std::string& text, glm::vec2 topLeft) {
  const float s = textScale;
  glm::vec2 pen = topLeft;
  for (char ch : text) {
    if (ch == '\n') {
      pen = glm::vec2(topLeft.x, pen.y - 7.0f * s);
      continue;
    }
    const uint16_t g = debugfont::Glyph(ch);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x) {
        if (!debugfont::Pixel(g, x, y)) continue;
        const glm::vec2 lo(pen.x + static_cast<float>(x) * s, pen.y - static_cast<float>(y + 1) * s);
        Vertex* v = ctx.list().AddQuads(material_.get(), nullptr, 1, 1, 0.0f);
        const Colour c = colours::white;
        v[0] = {glm::vec3(lo, 0.0f), {0, 0}, c};
        v[1] = {glm::vec3(lo.x + s, lo.y, 0.0f), {1, 0}, c};
        v[2] = {glm::vec3(lo.x + s, lo.y + s, 0.0f), {1, 1}, c};
        v[3] = {glm::vec3(lo.x, lo.y + s, 0.0f), {0, 1}, c};
      }
    pen.x += 4.0f * s;
  }
}

void DebugOverlay::Draw(OverlayContext& ctx) {
  DrawShapes(ctx);
  const float ms = Time::unscaledDeltaTime() * 1000.0f;
  smoothedMs_ = smoothedMs_ <= 0.0f ? ms : smoothedMs_ + (ms - smoothedMs_) * 0.1f;
  char buf[192];
  const size_t objects = Engine::Exists() ? Engine::Get().objectCount() : 0;
  const size_t components = Engine::Exists() ? Engine::Get().componentCount() : 0;
  const auto& stats = system_.lastFrame();
  std::snprintf(buf, sizeof buf, "FRAME %.2f MS\nFPS %.0f\nOBJECTS %zu\nCOMPONENTS %zu\nDRAWS %u ITEMS %u", smoothedMs_,
                smoothedMs_ > 0.0f ? 1000.0f / smoothedMs_ : 0.0f, objects, components, stats.drawCalls, stats.items);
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
    extraText(text_);
  }
  // A dark backing keeps the text readable over bright planets.
  const float s = textScale;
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
  v[0] = {glm::vec3(lo, 0.0f), {0, 0}, back};
  v[1] = {glm::vec3(hi.x, lo.y, 0.0f), {1, 0}, back};
  v[2] = {glm::vec3(hi, 0.0f), {1, 1}, back};
  v[3] = {glm::vec3(lo.x, hi.y, 0.0f), {0, 1}, back};
  AddText(ctx, text_, topLeft);
}

}  // namespace engine
