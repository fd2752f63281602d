#pragma once
// The remains of a destroyed gate. They stay until the scenario changes, which clears them all.
#include <vector>

#include "engine/core/Core.h"

namespace Quillon::Gates {

class BrokenGate : public engine::Behaviour {
 public:
  static void DestroyGates();
  static size_t LiveCount();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static std::vector<engine::Ref<BrokenGate>>& BrokenGates();
};

}  // namespace Quillon::Gates
