#pragma once
// Templates are named, inert prefabs: a builder that makes an object hierarchy with its
// components configured. They are not objects in any scene and run no hooks, so nothing
// that clears objects can destroy one that a menu or pool still points at.
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;
class Transform;

struct Template {
  std::string name;
  // Adds components and children to `root` (already named and placed at the origin).
  std::function<void(SceneObject& root)> build;
  // Whether the copy's root starts active.
  bool active = true;
};

// Builds a copy of `t` and runs its creation and enable hooks before returning.
// The copy is placed at the world pose given, under `parent` when given.
SceneObject* Instantiate(const Template& t, const glm::vec3& position = glm::vec3(0.0f),
                         const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Transform* parent = nullptr);
SceneObject* Instantiate(const Template& t, Transform* parent);

template <class T>
T* InstantiateAs(const Template& t, const glm::vec3& position = glm::vec3(0.0f),
                 const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Transform* parent = nullptr);

}  // namespace engine

#include "engine/core/SceneObject.h"

template <class T>
T* engine::InstantiateAs(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  SceneObject* o = Instantiate(t, position, rotation, parent);
  return o ? o->GetComponent<T>() : nullptr;
}
