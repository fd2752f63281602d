#pragma once
// What a shattering planet leaves behind: the body that shattered finds this on the copy of its
// blast template and tells it how large the planet was.
#include "engine/core/Core.h"

namespace Quillon::Utilities {

class SpawnedBlast : public engine::Behaviour {
 public:
  // `mass`: the shattered chunk's grid points after its last rebuild.
  virtual void OnSpawn(int mass) = 0;
};

}  // namespace Quillon::Utilities
