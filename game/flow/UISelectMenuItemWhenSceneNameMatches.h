#pragma once
// In a list of scenarios, selects the entry named after the scenario that is running.
#include <functional>
#include <string>

#include "engine/core/Core.h"

class UISelectMenuItemWhenSceneNameMatches : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.4f;
  // Seam to the game scene controller: the name of its active scenario.
  static inline std::function<std::string()> activeSceneName;

 protected:
  void OnEnable() override;
};
