#pragma once
// Asks for the navigation grid to be rescanned after a delay, when something changed the
// navigable space a lot (a planet shattered). The game scene controller provides it.
namespace Quillon::Utilities {

class GridRescanner {
 public:
  virtual ~GridRescanner() = default;
  virtual void RescanGridRealtime(float rescanTime) = 0;
};

}  // namespace Quillon::Utilities
