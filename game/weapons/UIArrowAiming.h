#pragma once
// The three aim arrows (start, middle, end) on the interface while the player drags an
// aimed weapon. The input controller calls the class operations with screen pixels
// (origin bottom left); the arrows never take hits, so they cannot block the drag.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "game/foundation/Singleton.h"

namespace Quillon::UI {

class UIArrowAiming : public Utilities::Singleton<UIArrowAiming> {
 public:
  std::array<engine::Ref<engine::ui::Image>, 3> _arrows{};
  float Dist = 500.0f;  // longest arrow, screen pixels

  static void SetArrows(glm::vec2 inputStart, glm::vec2 inputEnd);
  static void HideArrows();

  void SetArrowsImpl(glm::vec2 inputStart, glm::vec2 inputEnd);
  void HideArrowsImpl();
};

}  // namespace Quillon::UI
