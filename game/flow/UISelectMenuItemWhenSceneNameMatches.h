#pragma once
// In a list of scenarios, selects the entry named after the scenario that is running.
#include "engine/core/Core.h"

class UISelectMenuItemWhenSceneNameMatches : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.4f;

 protected:
  void OnEnable() override;
};
