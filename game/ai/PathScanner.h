#pragma once
// Rescans the whole navigation grid every 2.5 s of game time for as long as it lives, so
// bodies that drift without telling the grid (small pieces, ships' wrecks) are picked up.
#include "engine/core/Core.h"

class PathScanner : public engine::Behaviour {
 public:
  static constexpr float rescanInterval = 2.5f;

  // Whether the kit had a grid when this started; without one the routine has nothing to do.
  bool firstGrid = false;
  int rescansStarted = 0;

  void Start() override;

 private:
  engine::Routine Rescan();
};
