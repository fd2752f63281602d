#pragma once
// The scenery black hole: a circular trigger that pulls every body inside it towards its centre
// along a curve of the distance, and wrecks what comes within kWreckRadius through the damage
// dispatch; weapons that nothing took the hit for end there.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/AnimationCurve.h"

namespace engine {
class Collider2D;
}

class BlackHoleSystem : public engine::Behaviour {
 public:
  static constexpr float kWreckRadius = 38.0f;
  static constexpr float kWreckStrength = 1000.0f;
  static constexpr float kPullScale = 200.0f;

  float blackHoleSize = 150.0f;
  // From 0 at the rim to 1 at the centre.
  Quillon::Tween::AnimationCurve pullIntensity = Quillon::Tween::AnimationCurve::Linear(0.0f, 1.0f);

  // The pull on a body at `bodyPosition` for one step of `frameTime`.
  glm::vec2 PullForce(glm::vec2 bodyPosition, float frameTime) const;
  // The strength of the wreck at distance `a`, or 0 at kWreckRadius and beyond.
  static float WreckStrength(float a);

  int wrecked() const { return wrecked_; }

 protected:
  void Awake() override;
  void OnTriggerStay2D(engine::Collider2D& other) override;

 private:
  int wrecked_ = 0;  // hits the dispatch took, for reports
};
