#include "game/weapons/Terraformer.h"

#include <memory>

#include "engine/render/Shader.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Service.h"
#include "game/weapons/PlanetBrush.h"

namespace Quillon::Weapons {

void Terraformer::OnInitialiseWeapon(const RaycastHit& hit) {
  if (PlanetBrush* brush = Utilities::Service<PlanetBrush>::Get()) brush->PaintAt(glm::vec2(hit.point.x, hit.point.y));
}

const WeaponTemplate& TerraformerWeapon(const std::string& assetRoot) {
  static std::unique_ptr<WeaponTemplate> weapon;
  static WeaponData data;
  if (weapon) return *weapon;
  const std::string root = assetRoot.empty() ? engine::Shader::assetRoot() : assetRoot;
  data = LoadWeaponData(root + "/weapons/Terraformer.json");
  weapon = std::make_unique<WeaponTemplate>();
  weapon->type = WeaponType::HOLD_TO_FIRE;
  weapon->data = &data;
  weapon->tmpl.name = "Terraformer";
  weapon->tmpl.build = [](engine::SceneObject& root) {
    root.SetLayer(Layers::Weapon);
    root.SetTag("Weapon");
    auto* t = root.AddComponent<Terraformer>();
    t->type = WeaponType::HOLD_TO_FIRE;
    t->data = &data;
  };
  return *weapon;
}

}  // namespace Quillon::Weapons
