#pragma once
// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
 public:
  // Creates an active object at the root of `scene` (the active scene when null).
  static SceneObject* Create(std::string name = "SceneObject", Scene* scene = nullptr);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  // Grows with every layer change of any object.
  static uint64_t layerChangeCount() { return layerChanges_; }
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    int order = 0;
    if constexpr (requires { T::executionOrder; }) order = T::executionOrder;
    T* raw = c.get();
    Attach(std::move(c), order);
    return raw;
  }

  // Remembers its last few answers until a component is added or destroyed: interface layout
  // and contact dispatch ask the same objects for the same types every frame.
  template <class T> T* GetComponent() const {
    const void* key = &kComponentKey<T>;
    for (const Lookup& l : lookups_)
      if (l.key == key && l.version == componentsVersion_) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyedComponent(c.get())) {
        found = t;
        break;
      }
    Lookup& slot = lookups_[nextLookup_];
    nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
    slot = {key, componentsVersion_, found};
    return found;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyedComponent(c.get())) out.push_back(t);
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children()) child->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
  }

  size_t componentCount() const { return components_.size(); }
  Component* componentAt(size_t i) const { return components_[i].get(); }

  // Keeps this root object when the next scene loads.
  void DontDestroyOnLoad();

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit SceneObject(std::string name);
  void Attach(std::unique_ptr<Component> c, int order);
  static bool IsDestroyedComponent(const Component* c);
  void OnParentChanged();
  void RefreshActivity(bool parentActive);
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool underConstruction_ = false;
  Scene* scene_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  template <class T> static constexpr char kComponentKey = 0;  // one address per type
  struct Lookup {
    const void* key = nullptr;
    uint64_t version = 0;
    void* found = nullptr;  // the T*, or null for "none"
  };
  static constexpr size_t kLookups = 4;
  mutable Lookup lookups_[kLookups];
  mutable uint8_t nextLookup_ = 0;
  uint64_t componentsVersion_ = 1;
  static inline uint64_t layerChanges_ = 0;  // grows when a component is added or destroyed
  size_t slot_ = 0;  // index in the engine's object list
};

}  // namespace engine

// Component must be complete wherever the templates above are used.
#include "engine/core/Component.h"
