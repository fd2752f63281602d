#pragma once
// Selects its menu entry shortly after the menu opens, so keys work without a first click.
#include "engine/core/Core.h"

class UISelectMenuItemOnEnable : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.6f;

 protected:
  void OnEnable() override;
};

