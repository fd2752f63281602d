#include "game/weapons/WeaponWorld.h"

#include "engine/core/SceneObject.h"

namespace Quillon::Weapons {

namespace {
WeaponWorld* g_world = nullptr;
}

WeaponWorld& WeaponWorld::Get() {
  static WeaponWorld empty;
  return g_world ? *g_world : empty;
}

void WeaponWorld::Install(WeaponWorld* world) { g_world = world; }
bool WeaponWorld::Installed() { return g_world != nullptr; }

std::array<engine::SceneObject*, 1>& WeaponWorld::SingleCollider() {
  static std::array<engine::SceneObject*, 1> buffer{};
  return buffer;
}

std::array<engine::SceneObject*, 100>& WeaponWorld::Colliders() {
  static std::array<engine::SceneObject*, 100> buffer{};
  return buffer;
}

glm::vec2 WeaponWorld::WorldCentreOfMass(const engine::SceneObject& object) {
  return glm::vec2(object.transform().position());
}

}  // namespace Quillon::Weapons
