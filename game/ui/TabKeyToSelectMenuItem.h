#pragma once
// Lets keyboard and controller users enter a menu: with nothing selected, Tab (or holding
// an arrow key) selects the configured entry.
#include "engine/core/Core.h"
#include "game/ui/UIMenuItem.h"

class TabKeyToSelectMenuItem : public engine::Behaviour {
 public:
  engine::Ref<UIMenuItem> onTabSelectMenuItem;

 protected:
  void Update() override;
};
