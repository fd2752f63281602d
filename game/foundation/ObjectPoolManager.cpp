#include "game/foundation/ObjectPoolManager.h"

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
    m_Pools[t] = CreatePool(*t);
  }
}

void ObjectPoolManager::Initialize(engine::Ref<Poolable>& component) {
  if (component) component->transform().SetParent(&transform(), false);
}

std::shared_ptr<ObjectPoolManager::TemplatePool> ObjectPoolManager::CreatePool(const engine::Template& tmpl) {
  auto pool = std::make_shared<TemplatePool>(&tmpl, [this](engine::Ref<Poolable>& p) { Initialize(p); }, nullptr, 0);
  // The capacity lives on the template's Poolable, which only a clone can show.
  pool->Grow(1);
  const engine::Ref<Poolable>& first = pool->all().front();
  if (first) pool->Grow(first->initialPoolCapacity - 1);
  return pool;
}

Poolable* ObjectPoolManager::GetPoolable(const engine::Template& tmpl) {
  auto it = m_Pools.find(&tmpl);
  if (it == m_Pools.end()) it = m_Pools.emplace(&tmpl, CreatePool(tmpl)).first;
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
}

}  // namespace Quillon::Utilities
