#pragma once
// What a contact hook receives. Pointers are valid for the duration of the call only: keep a
// Ref<> to anything needed later.
#include <cassert>
#include <span>

#include <glm/glm.hpp>

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};  // points from the other collider towards this one
  float separation = 0.0f;  // negative when the shapes overlap
};

struct Collision2D {
  Collider2D* collider = nullptr;        // the other collider
  Collider2D* otherCollider = nullptr;   // the receiver's own collider
  Rigidbody2D* rigidbody = nullptr;      // the other collider's body, if it has one
  Rigidbody2D* otherRigidbody = nullptr; // the receiver's body, if it has one
  // The other body's velocity minus the receiver's, taken when the contact began (before the
  // solver separated them) for a begin event and after the step otherwise.
  glm::vec2 relativeVelocity{0.0f};
  std::span<const ContactPoint2D> contacts;  // empty for an end event

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint2D& GetContact(int i) const {
    assert(i >= 0 && i < contactCount() && "GetContact: index out of range; test contactCount() first");
    return contacts[static_cast<size_t>(i)];
  }
  SceneObject& sceneObject() const;  // the other collider's object
  Transform& transform() const;
};

}  // namespace engine
