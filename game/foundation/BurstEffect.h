#pragma once
// The one-shot burst most effects of the game are made of: particles thrown out of a circle at
// once, fading from one colour to another and shrinking as they go.
#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace Quillon::Utilities {

struct BurstStyle {
  int count = 20;
  float lifetime = 0.5f;  // seconds; the system lasts as long
  float speed = 20.0f;
  float size = 1.0f;
  engine::Colour start{1.0f};
  engine::Colour end{1.0f, 1.0f, 1.0f, 0.0f};
  float lifetimeRandomness = 0.4f;
  float speedRandomness = 0.6f;
  float radius = 0.0f;  // of the circle they leave from
  int sortingOrder = 30;
  bool playOnAwake = true;  // false: it waits for Play()
};

engine::ParticleSystem* AddBurst(engine::SceneObject& object, const BurstStyle& style);

}  // namespace Quillon::Utilities
