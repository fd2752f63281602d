#pragma once
// Components give scene objects their behaviour. The engine calls the hooks below in the
// frame order documented in Engine.h; a component never needs to register itself.
//
// Hook rules: Awake once, when the object is first active; OnEnable / OnDisable on every
// change of effective activity (object active in hierarchy and component enabled); Start
// before the first Update/FixedUpdate/LateUpdate; OnDestroy once, for components that woke.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
// Defined by the physics layer; passed to the contact hooks.
struct Collision2D;
class Collider2D;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Routines run while the object is active (even if this component is disabled).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);  // clears the handle
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Calls scheduled by name, in game time. A call scheduled with a name already pending is added too.
  void Invoke(std::string_view name, float delaySeconds, std::function<void()> call);
  void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds, std::function<void()> call);
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;
  void CancelInvoke(std::string_view name);
  void CancelInvoke();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}

  // Contact hooks, dispatched after the physics step, never from inside it.
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  virtual void OnCollisionStay2D(const Collision2D& collision) {}
  virtual void OnCollisionExit2D(const Collision2D& collision) {}
  virtual void OnTriggerEnter2D(Collider2D& other) {}
  virtual void OnTriggerStay2D(Collider2D& other) {}
  virtual void OnTriggerExit2D(Collider2D& other) {}
  // Particle hooks: a particle of a colliding system hit this object; this object's system stopped.
  virtual void OnParticleCollision(SceneObject& other) {}
  virtual void OnParticleSystemStopped() {}

  // Lower runs first in every phase; set per type with `static constexpr int executionOrder = -100;`.
  int executionOrder() const { return executionOrder_; }
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  int executionOrder_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledHookCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  int bucket_ = 0;
  size_t slot_ = 0;
};

// A component with behaviour of its own; kept as a distinct name for readability.
class Behaviour : public Component {};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
}  // namespace engine
