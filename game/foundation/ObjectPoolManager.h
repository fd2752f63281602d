#pragma once
// One pool per template for everything that is spawned often: impact effects, projectiles, ships.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/foundation/Pool.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/Singleton.h"

namespace Quillon::Utilities {

class ObjectPoolManager : public Singleton<ObjectPoolManager> {
 public:
  // Pools must exist before anyone's first frame asks for one.
  static constexpr int executionOrder = -1000;
  using TemplatePool = AutoComponentTemplatePool<Poolable>;

  // Templates pre-pooled on the first frame, in order; null entries are skipped.
  std::vector<const engine::Template*> poolables;

  // An active instance of the template from its pool; the pool is made on first request.
  // Null for a template without a Poolable (logged once; Poolable::TryGetPoolable then hands
  // out plain clones).
  Poolable* GetPoolable(const engine::Template& tmpl);
  void ReturnPoolable(Poolable* poolable);
  // Forgets every pool; the idle elements of forgotten pools are destroyed, elements still out
  // go back to their old pool when returned.
  void Clear();

  const std::map<const engine::Template*, std::shared_ptr<TemplatePool>>& pools() const { return m_Pools; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Null when the template has no Poolable. `forRequest`: the first clone is about to be taken.
  std::shared_ptr<TemplatePool> CreatePool(const engine::Template& tmpl, bool forRequest);
  void Initialize(engine::Ref<Poolable>& component);

  std::map<const engine::Template*, std::shared_ptr<TemplatePool>> m_Pools;
  std::set<const engine::Template*> m_Unpoolable;
};

}  // namespace Quillon::Utilities
