#pragma once
// A ship menu toggle: switched on it selects its faction for placing AI ships (and clears the
// weapon selection), switched off it clears the faction.
#include "game/ui/UIToggle.h"

namespace Quillon::AI {

struct Faction;

class UIToggleSelectFaction : public UIToggle {
 public:
  const Faction* faction = nullptr;

  void ToggleValueChanged(engine::ui::Toggle* inputToggle) override;
};

}  // namespace Quillon::AI
