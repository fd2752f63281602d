#pragma once
// Position, rotation and scale of a scene object, relative to its parent, with ordered children.
// World values are derived lazily; every change bumps a version so that systems that mirror
// the pose (physics bodies, renderers) can notice a teleport without callbacks.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 position() const;
  glm::quat rotation() const;
  // Product of the scales up the chain; exact only without rotated, non-uniform parents.
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  // Euler angles in degrees (z is the in-plane angle, counter-clockwise).
  glm::vec3 eulerAngles() const;
  glm::vec3 localEulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  // In-plane world rotation in degrees, the z Euler angle.
  float angle2D() const;

  glm::vec3 right() const;    // the nose of ships and weapons
  glm::vec3 up() const;       // their left side
  glm::vec3 forward() const;
  void SetRight(const glm::vec3& dir);  // turns about z so right() points along dir
  void SetUp(const glm::vec3& dir);

  void Translate(const glm::vec3& worldDelta);
  void RotateZ(float degrees);

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  Transform* parent() const { return parent_; }
  // Re-parenting across scenes moves the object into the parent's scene.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root();

  // Grows whenever the world pose of this transform may have changed.
  uint64_t version() const { return version_; }
  // Grows with every change to any transform: a mirror of poses that saw no change since it
  // last looked can skip its whole walk.
  static uint64_t changeCount() { return changes_; }

 private:
  friend class SceneObject;
  friend class Engine;
  void MarkDirty();
  void DetachFromParent();

  SceneObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  uint64_t version_ = 1;
  static inline uint64_t changes_ = 0;
};

}  // namespace engine
