#pragma once
// A fragment of a burst asteroid. Fragments are made with the burst effect, leave it at once so
// they outlive its particles, fly apart from the burst's centre, and live on past their scenario
// until the next scenario change destroys them all.
#include <vector>

#include "engine/core/Core.h"

class AsteroidShatter : public engine::Behaviour {
 public:
  static inline std::vector<engine::Ref<AsteroidShatter>> _asteriodShatterList;

  // Speed range, in units/s, of the flight away from the burst's centre.
  float minScatterSpeed = 4.0f;
  float maxScatterSpeed = 9.0f;

  static void DestroyAsteroidShatters();
  static size_t LiveCount();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
