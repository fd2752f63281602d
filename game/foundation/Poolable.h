#pragma once
// Marks a template object as poolable and remembers which pool handed an instance out.
#include <memory>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/Pool.h"

class Poolable : public engine::Behaviour {
 public:
  using PoolType = Quillon::Utilities::Pool<engine::Ref<Poolable>>;

  // Clones made when the pool for this template is created.
  int initialPoolCapacity = 10;
  // The pool that handed this instance out; empty on objects that were never pooled. Shared so
  // that a pool the manager has forgotten still takes back what it lent.
  std::shared_ptr<PoolType> pool;

  // Gives this instance back to its pool (re-parented under the pool manager).
  virtual void Repool();

  // Gives the object back to its pool if it came from one, else destroys it.
  static void TryPool(engine::SceneObject* object);
  // A pooled copy of the template when the pool manager exists, else a fresh clone.
  static engine::SceneObject* TryGetPoolable(const engine::Template& tmpl);
  template <class T>
  static T* TryGetPoolable(const engine::Template& tmpl) {
    engine::SceneObject* o = TryGetPoolable(tmpl);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // The particle system on the same object, looked up at creation; may be absent.
  engine::Ref<engine::ParticleSystem> ps;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnParticleSystemStopped() override;
};
