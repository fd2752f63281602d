#include "game/ui/Tween.h"

namespace Quillon::Tween {

float Tween::RealStep() {
  const float scale = engine::Time::timeScale();
  // The game never sets a scale of 0, but a paused debugger session might.
  return scale > 0.0f ? engine::Time::deltaTime() / scale : engine::Time::unscaledDeltaTime();
}

}  // namespace Quillon::Tween
