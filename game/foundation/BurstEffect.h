#pragma once
// The one-shot burst most effects of the game are made of: particles thrown out of a circle at
// once, fading from one colour to another and shrinking as they go.
#include <optional>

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
  float duration = -1.0f;   // the system's; below 0 as long as the particles live
  std::optional<engine::Colour> born;  // what particles are born with, when not `start`
  float endSize = 0.15f;    // of the start size, at the end of a particle's life
  int maxParticles = 0;     // 0 keeps the system's own limit
  bool destroyWhenDone = false;
};

engine::ParticleSystem* AddBurst(engine::SceneObject& object, const BurstStyle& style);

}  // namespace Quillon::Utilities
