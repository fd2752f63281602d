/*
 * Keeps a static list of live gate remains: Awake adds one, OnDestroy removes it, and the static
 * calls clear or count them all.
 */
#include "game/gates/BrokenGate.h"

#include <algorithm>

namespace Quillon::Gates {

std::vector<engine::Ref<BrokenGate>>& BrokenGate::BrokenGates() {
  static std::vector<engine::Ref<BrokenGate>> list;
  return list;
}

void BrokenGate::Awake() { BrokenGates().emplace_back(this); }

void BrokenGate::OnDestroy() {
  const engine::Ref<BrokenGate> self(this);
  std::erase(BrokenGates(), self);
}

void BrokenGate::DestroyGates() {
  // Copied out first: each destroy's hook edits the list.
  std::vector<engine::Ref<BrokenGate>> list;
  list.swap(BrokenGates());
  for (const engine::Ref<BrokenGate>& g : list)
    if (g) engine::Destroy(&g->sceneObject());
}

size_t BrokenGate::LiveCount() {
  // Remains already due for destruction are still reachable through their handles, so they are
  // dropped here before counting.
  std::erase_if(BrokenGates(), [](const engine::Ref<BrokenGate>& g) { return !g || g->sceneObject().pendingDestroy(); });
  return BrokenGates().size();
}

}  // namespace Quillon::Gates
