#include "game/weapons/Terraformer.h"

namespace Quillon::Weapons {

void Terraformer::OnInitialiseWeapon(const RaycastHit& hit) {
  transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, 0.0f));
  // Outside the creation scenario nobody paints: the hold does nothing.
  if (TerraformBrush* brush = Utilities::Service<TerraformBrush>::Get()) brush->PaintCustomPlanet(hit.point.x, hit.point.y);
}

}  // namespace Quillon::Weapons
