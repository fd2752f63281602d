/*
 * Keeps a tree of local poses and derives world poses from them on demand. Local setters store
 * their values and call MarkDirty, which invalidates the whole subtree; localToWorldMatrix
 * rebuilds the cached matrix through the parents when it is next asked for. World setters convert
 * into the parent's space and end in the local setters. Between calls, parent_ and that parent's
 * children_ must agree, because detaching and the sibling methods search the list for this object.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

// Visits the whole subtree even where a child is already dirty, because each descendant's version
// has to grow too. A parent with three childless children adds 4 to changes_.
void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  ++changes_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
  // RotateZ feeds products of quaternions back in here; normalising keeps rounding errors from
  // piling up.
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  localPosition_ = p;
  localRotation_ = glm::normalize(r);
  MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Scale acts first, then rotation, then translation. The call on the parent refreshes stale
    // ancestors on the way up.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  // Multiplies quaternions up the chain instead of reading the matrix, so scale cannot distort the
  // result. Nothing is cached here, so the cost grows with depth.
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const glm::vec3& p) {
  // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as local (2, 0,
  // 0).
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  if (!parent_) {
    SetLocalPositionAndRotation(p, r);
    return;
  }
  SetLocalPositionAndRotation(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)),
                              glm::inverse(parent_->rotation()) * r);
}

namespace {
glm::vec3 ToDegrees(const glm::quat& q) {
  glm::vec3 e = glm::degrees(glm::eulerAngles(q));
  // glm returns signed angles, so -90 is reported as 270.
  for (int i = 0; i < 3; ++i)
    if (e[i] < 0.0f) e[i] += 360.0f;
  return e;
}
glm::quat FromDegrees(const glm::vec3& d) { return glm::quat(glm::radians(d)); }
}  // namespace

glm::vec3 Transform::eulerAngles() const { return ToDegrees(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return ToDegrees(localRotation_); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromDegrees(d)); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(FromDegrees(d)); }

float Transform::angle2D() const {
  glm::vec3 r = right();
  float a = glm::degrees(std::atan2(r.y, r.x));
  return a < 0.0f ? a + 360.0f : a;
}

glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }

void Transform::SetRight(const glm::vec3& dir) {
  // Without an x or y part there is no in-plane angle, and atan2(0, 0) would swing the object
  // round to +x.
  if (dir.x == 0.0f && dir.y == 0.0f) return;
  SetRotation(glm::angleAxis(std::atan2(dir.y, dir.x), glm::vec3(0, 0, 1)));
}

void Transform::SetUp(const glm::vec3& dir) {
  if (dir.x == 0.0f && dir.y == 0.0f) return;
  // up() lies a quarter turn ahead of right(): for (-1, 0) atan2 gives 180 degrees, and taking off
  // 90 leaves a turn of 90.
  SetRotation(glm::angleAxis(std::atan2(dir.y, dir.x) - glm::half_pi<float>(), glm::vec3(0, 0, 1)));
}

void Transform::Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

void Transform::RotateZ(float degrees) {
  // Multiplying on the right turns about the object's own z axis, not the parent's.
  SetLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // w = 0 leaves the translation out.
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

// Leaves the cached matrix and the version alone; SetParent calls MarkDirty once the new link is
// in place.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make every world query recurse for ever.
  assert(!(newParent && newParent->IsChildOf(*this)) && "SetParent: the new parent is a descendant of this object");
  // Where NDEBUG removes the assert, this still refuses the cycle and leaves the tree as it was.
  if (newParent && newParent->IsChildOf(*this)) return;
  // The world pose has to be read before the links change, since it is computed through the old
  // parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      glm::vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent of scale 2 gives local 3. An axis the parent flattens to 0
      // cannot be divided out and becomes 0.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
      localRotation_ = glm::inverse(parent_->rotation()) * wr;
      dirty_ = true;
      localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(wp, 1.0f));
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values are kept, because the same local pose means another world
  // pose under a new parent.
  MarkDirty();
  owner_.OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // The index counts positions after this object has been taken out, so size() means the end.
  // Moving A to 1 in A, B, C leaves B, C and then gives B, A, C.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// The walk starts at this object, so a transform counts as its own child; SetParent relies on that
// to refuse itself as parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
