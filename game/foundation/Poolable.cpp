/*
 * Takes instances from the pool manager and gives them back, falling back to plain cloning and
 * destruction when pooling is not possible. Particle effects also return themselves, from the stop
 * callback or from LateUpdate. Both can happen for one use, because the pool ignores an element it
 * already holds as available.
 */
#include "game/foundation/Poolable.h"

#include "game/foundation/ObjectPoolManager.h"

using Quillon::Utilities::ObjectPoolManager;

void Poolable::Repool() {
  if (!pool) {
    engine::Log::Error("Repool: '{}' did not come from a pool", name());
    return;
  }
  // Moved off its current parent first, so an idle instance does not share that parent's fate.
  if (ObjectPoolManager::instanceExists())
    transform().SetParent(&ObjectPoolManager::instance()->transform(), false);
  pool->Return(engine::Ref<Poolable>(this));
}

void Poolable::TryPool(engine::SceneObject* object) {
  if (!object) return;
  Poolable* p = object->GetComponent<Poolable>();
  if (p && p->pool && ObjectPoolManager::instanceExists())
    p->Repool();
  else
    engine::Destroy(object);
}

engine::SceneObject* Poolable::TryGetPoolable(const engine::Template& tmpl) {
  if (ObjectPoolManager::instanceExists())
    if (Poolable* p = ObjectPoolManager::instance()->GetPoolable(tmpl)) return &p->sceneObject();
  // Also reached when the manager exists but yields no instance, as for a template without a
  // Poolable.
  return engine::Instantiate(tmpl);
}

void Poolable::Awake() { ps = GetComponent<engine::ParticleSystem>(); }

// An effect whose system is not playing when the frame ends goes straight back, so effect
// templates start their systems when activated.
void Poolable::LateUpdate() {
  if (ps && ps->isStopped() && ObjectPoolManager::instanceExists())
    ObjectPoolManager::instance()->ReturnPoolable(this);
}

void Poolable::OnParticleSystemStopped() {
  if (ObjectPoolManager::instanceExists()) ObjectPoolManager::instance()->ReturnPoolable(this);
}
