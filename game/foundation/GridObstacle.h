#pragma once
// A body's footprint on the navigation grid. A large planet chunk finds one on its own object
// and has it report the area it covers whenever the chunk is ready for a scan.
#include "engine/core/Core.h"

namespace Quillon::Utilities {

class GridObstacle : public engine::Behaviour {
 public:
  virtual void ScanNodes() = 0;
};

}  // namespace Quillon::Utilities
