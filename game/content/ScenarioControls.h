#pragma once
// Which control set a scenario plays with, carried on the scenario's root so the interface can
// switch to it when the scenario starts.
#include "engine/core/Core.h"

enum class UIType { Destruction = 0, Creation = 1 };

class ScenarioControls : public engine::Component {
 public:
  UIType uiType = UIType::Destruction;
};
