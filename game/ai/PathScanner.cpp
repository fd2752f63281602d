#include "game/ai/PathScanner.h"

#include "engine/nav/NavSystem.h"
#include "game/ai/NavigationGrid.h"

namespace {
const engine::WaitForSeconds kInterval{PathScanner::rescanInterval};
}

void PathScanner::Start() {
  firstGrid = Quillon::AI::ActiveNavigation() != nullptr;
  if (firstGrid) StartRoutine(Rescan());
}

engine::Routine PathScanner::Rescan() {
  for (;;) {
    co_await kInterval;
    // A scan still running is left to finish: restarting it every time would never let a
    // large grid complete.
    engine::NavSystem* nav = Quillon::AI::ActiveNavigation();
    if (nav && !nav->isScanning()) {
      nav->RescanAsync();
      ++rescansStarted;
    }
  }
}
