#include "game/foundation/ObjectPoolManager.h"

#include <algorithm>

namespace Quillon::Utilities {

void ObjectPoolManager::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  m_Pools.clear();
}

void ObjectPoolManager::Start() {
  for (const engine::Template* t : poolables) {
    if (!t) continue;
    if (m_Pools.count(t)) {
      // A template listed twice stops pre-pooling; the rest are pooled lazily.
      engine::Log::Error("ObjectPoolManager: template '{}' is listed twice", t->name);
      break;
    }
    if (auto pool = CreatePool(*t, false)) m_Pools[t] = std::move(pool);
  }
}

void ObjectPoolManager::Initialize(engine::Ref<Poolable>& component) {
  if (component) component->transform().SetParent(&transform(), false);
}

std::shared_ptr<ObjectPoolManager::TemplatePool> ObjectPoolManager::CreatePool(const engine::Template& tmpl,
                                                                               bool forRequest) {
  auto pool = std::make_shared<TemplatePool>(&tmpl, [this](engine::Ref<Poolable>& p) { Initialize(p); }, nullptr, 0);
  // The capacity lives on the template's Poolable, which only a clone can show.
  pool->Grow(1);
  const engine::Ref<Poolable> first = pool->all().front();
  if (!first) {
    // The pool's factory has logged it; remembered so that no request clones it again to find out.
    m_Unpoolable.insert(&tmpl);
    return nullptr;
  }
  const int capacity = std::max(first->initialPoolCapacity, 0);
  if (capacity > 1) pool->Grow(capacity - 1);
  // A request takes the first clone; pre-pooling a capacity of 0 keeps none.
  if (capacity == 0 && !forRequest) pool->DestroyAvailable();
  return pool;
}

Poolable* ObjectPoolManager::GetPoolable(const engine::Template& tmpl) {
  if (m_Unpoolable.count(&tmpl)) return nullptr;
  auto it = m_Pools.find(&tmpl);
  if (it == m_Pools.end()) {
    auto created = CreatePool(tmpl, true);
    if (!created) return nullptr;
    it = m_Pools.emplace(&tmpl, std::move(created)).first;
  }
  std::shared_ptr<TemplatePool> pool = it->second;
  engine::Ref<Poolable> instance = pool->Get();
  if (!instance) return nullptr;
  instance->pool = pool;
  return instance.get();
}

void ObjectPoolManager::ReturnPoolable(Poolable* poolable) {
  if (!poolable) return;
  poolable->sceneObject().SetActive(false);
  if (poolable->pool) poolable->pool->Return(engine::Ref<Poolable>(poolable));
}

void ObjectPoolManager::Clear() {
  // Forgotten pools would otherwise keep their idle clones under the manager for ever.
  for (auto& [tmpl, pool] : m_Pools) pool->DestroyAvailable();
  m_Pools.clear();
  m_Unpoolable.clear();
}

}  // namespace Quillon::Utilities
