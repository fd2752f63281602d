#pragma once
// The brief glow where a meteor strikes, on the flash system of its impact effect. Each time the
// pooled effect comes out it asks for the motion preference: with reduced motion there is no
// flash at all (the debris and sparks still show where the hit landed).
#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace Quillon::Weapons {

class ImpactFlash : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> flash;

 protected:
  void OnEnable() override;
};

}  // namespace Quillon::Weapons
