#pragma once
// The creation scenario's brush as a weapon: held, it paints the custom planet under the
// finger every frame. The planet creator provides the painting through TerraformBrush.
#include "game/foundation/Service.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

// What the terraformer asks of the planet creator; the creation controller provides it with
// Utilities::Service<TerraformBrush>::Provide(this) while it lives.
class TerraformBrush {
 public:
  virtual ~TerraformBrush() = default;
  virtual void PaintCustomPlanet(float x, float y) = 0;
};

class Terraformer : public Weapon {
 public:
  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override {}
};

}  // namespace Quillon::Weapons
