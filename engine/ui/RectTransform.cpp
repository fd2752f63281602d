/*
 * Works out where an element lies by climbing its parents: a rectangle derives from the parent's
 * rectangle, and a screen matrix is the parent's matrix times the element's own, until a canvas
 * ends the chain with its size and scale factor. During a LayoutPass both results are kept per
 * element under the pass number; otherwise each call computes them afresh. The setters only write
 * the layout fields from which these are derived.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

glm::mat3 Translate2D(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
glm::mat3 Scale2D(glm::vec2 s) {
  glm::mat3 m(1.0f);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}
glm::mat3 Rotate2D(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c, s, 0.0f);
  m[1] = glm::vec3(-s, c, 0.0f);
  return m;
}

RectTransform* RectTransform::parentRect() const {
  // A canvas ends the chain even when it is nested. Past that, only the direct parent is asked: if
  // it has no RectTransform, the search does not go higher.
  if (GetComponent<Canvas>()) return nullptr;
  Transform* p = transform().parent();
  return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  // Climbs to the top and keeps overwriting the result, so the outermost canvas wins.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->sceneObject().GetComponent<Canvas>()) found = c;
  return found;
}

RectTransform::LayoutPass::LayoutPass() {
  // A new number makes all earlier memos stale without visiting them. The first pass is 1, so the
  // initial 0 in an element never matches.
  ++pass_;
  inPass_ = true;
}
RectTransform::LayoutPass::~LayoutPass() { inPass_ = false; }

Rect RectTransform::rect() const {
  if (!inPass_) return ComputeRect();
  if (rectPass_ != pass_) {
    rectMemo_ = ComputeRect();
    rectPass_ = pass_;
  }
  return rectMemo_;
}

glm::mat3 RectTransform::localToScreen() const {
  if (!inPass_) return ComputeLocalToScreen();
  if (screenPass_ != pass_) {
    screenMemo_ = ComputeLocalToScreen();
    screenPass_ = pass_;
  }
  return screenMemo_;
}

Rect RectTransform::ComputeRect() const {
  // A canvas ignores its own anchors and pivot: its rectangle starts at the origin.
  if (const Canvas* c = GetComponent<Canvas>()) return {glm::vec2(0.0f), c->canvasSize()};
  const RectTransform* parent = parentRect();
  const Rect p = parent ? parent->rect() : Rect{};
  // With a parent 800 wide, anchors 0.25 and 0.75 and a size delta of -20, the width is 380, and a
  // centred pivot gives -190 to 190. Without a parent the size delta alone is the size.
  const glm::vec2 size = (anchorMax - anchorMin) * p.size() + sizeDelta;
  return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

glm::mat3 RectTransform::localToParent(const Rect& p) const {
  const glm::vec2 refMin = p.min + anchorMin * p.size();
  const glm::vec2 refMax = p.min + anchorMax * p.size();
  const glm::vec2 pivotPos = refMin + (refMax - refMin) * pivot + anchoredPosition;
  const Transform& t = transform();
  const glm::vec3 s = t.localScale();
  // Read right to left: scale, then turn, then move. Local space has the pivot at its origin, so
  // scaling and turning happen around the pivot.
  glm::mat3 m = Translate2D(pivotPos);
  const glm::quat q = t.localRotation();
  // Only the z angle counts, and the Euler conversion is skipped for an unrotated element.
  if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) m = m * Rotate2D(glm::radians(t.localEulerAngles().z));
  return m * Scale2D({s.x, s.y});
}

glm::mat3 RectTransform::ComputeLocalToScreen() const {
  if (const Canvas* c = GetComponent<Canvas>()) return Scale2D(glm::vec2(c->scaleFactor()));
  const RectTransform* parent = parentRect();
  if (!parent) return localToParent(Rect{});
  return parent->localToScreen() * localToParent(parent->rect());
}

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 p) const { return Apply(localToScreen(), p); }
glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screen) const { return Apply(screenToLocal(), screen); }

Rect RectTransform::screenRect() const {
  const glm::mat3 m = localToScreen();
  const Rect r = rect();
  const glm::vec2 c[4] = {Apply(m, r.min), Apply(m, {r.max.x, r.min.y}), Apply(m, r.max), Apply(m, {r.min.x, r.max.y})};
  Rect out{c[0], c[0]};
  // All four corners are needed because rotation can make any of them the extreme: a 100 by 100
  // square turned 45 degrees needs a box about 141 wide.
  for (const glm::vec2& v : c) {
    out.min = glm::min(out.min, v);
    out.max = glm::max(out.max, v);
  }
  return out;
}

float RectTransform::screenScale() const {
  const glm::mat3 m = localToScreen();
  // The root of the determinant is unaffected by rotation, and fabs covers mirrored elements.
  // Scales of 2 and 8 give 4.
  return std::sqrt(std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
}

void RectTransform::SetScreenPosition(glm::vec2 screen) {
  const RectTransform* parent = parentRect();
  if (!parent) return;
  const glm::vec2 inParent = parent->ScreenToLocalPoint(screen);
  const Rect p = parent->rect();
  const glm::vec2 refMin = p.min + anchorMin * p.size();
  const glm::vec2 refMax = p.min + anchorMax * p.size();
  // Solves the pivot formula of localToParent for the anchored position, so both must use the same
  // reference points.
  anchoredPosition = inParent - (refMin + (refMax - refMin) * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* parent = parentRect();
  const float parentSize = parent ? parent->rect().size()[axis] : 0.0f;
  // For a width of 700 in a parent of 800 with anchors 0 and 1, the delta is -100.
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  sizeDelta = -(insetMin + insetMax);
  // Insets of 10 on the left and 30 on the right give a size delta of -40 and an offset of -10: in
  // a parent of 800 the element spans 10 to 770.
  anchoredPosition = (insetMin - insetMax) * 0.5f;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivotAt, glm::vec2 position, glm::vec2 elementSize) {
  anchorMin = anchorMax = anchor;
  pivot = pivotAt;
  anchoredPosition = position;
  sizeDelta = elementSize;
}

}  // namespace engine::ui
