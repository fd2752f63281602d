/*
 * Grows a mesh of unit radius to endRadius while fading it, then switches off both renderer and
 * behaviour.
 */
#include "game/playarea/ShockRing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void ShockRing::Start() { transform().SetLocalScale(glm::vec3(0.01f)); }

void ShockRing::Update() {
  if (duration <= 0.0f) return;
  age_ += engine::Time::deltaTime();
  const float t = std::clamp(age_ / duration, 0.0f, 1.0f);
  // Fast at first, slowing as the shock spreads.
  const float grow = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
  // Halfway through, grow is 1 - 0.125 = 0.875, so a ring ending at 160 is already at 140.
  transform().SetLocalScale(glm::vec3(std::max(0.01f, grow * endRadius)));
  if (auto* r = GetComponent<engine::MeshRenderer>()) {
    if (t >= 1.0f) {
      r->SetEnabled(false);
      SetEnabled(false);
      return;
    }
    r->material()->SetColour(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f - t));
  }
}
