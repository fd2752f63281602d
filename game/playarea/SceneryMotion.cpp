/*
 * Moves scenery from a pose saved in Start, so parallax and blinking do not build up over frames,
 * while spin does.
 */
#include "game/playarea/SceneryMotion.h"

#include <cmath>

#include "engine/render/Camera.h"

void SceneryMotion::Start() {
  basePosition_ = transform().localPosition();
  baseScale_ = transform().localScale();
  phase_ = engine::Random::Range(0.0f, 6.2831853f);
}

void SceneryMotion::LateUpdate() {
  if (parallax != 0.0f)
    if (engine::Camera* cam = engine::Camera::main()) {
      const glm::vec3 c = cam->transform().position();
      transform().SetLocalPosition(basePosition_ + glm::vec3(c.x, c.y, 0.0f) * parallax);
    }
  if (spin != 0.0f) transform().RotateZ(spin * engine::Time::deltaTime());
  if (blinkPeriod > 0.0f) {
    const float t = engine::Time::time() * 6.2831853f / blinkPeriod + phase_;
    // The scale swings from 0.75 to 1.10 and rests at 0.75 for the half period when the sine is
    // negative.
    transform().SetLocalScale(baseScale_ * (0.75f + 0.35f * std::max(0.0f, std::sin(t))));
  }
}
