#pragma once
// The tuning record of one weapon kind. Loaded once from JSON and shared read-only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/codec/Json.h"

namespace engine {
struct Template;
}

namespace Quillon::Weapons {

struct WeaponData {
  std::string name;  // the asset's own name, for logs
  int32_t MaximumInstances = 1;  // -1: no limit
  bool IsCustomisable = false;
  bool IsTargettable = false;  // aimed with a drag
  bool IsImpactedByBorders = false;
  bool useTargetTransform = true;
  std::string instantiatedAudio;  // clip names; empty for none
  std::string impactedAudio;
  float Radius = 0.5f;
  float Duration = 0.0f;
  float Speed = 0.0f;
  float FireRate = 0.5f;
  int32_t bursts = 0;
  float burstDelay = 0.0f;
  // Pooled effect made where the weapon explodes; bound by the content code from `impactEffectName`.
  const engine::Template* ImpactEffect = nullptr;
  std::string impactEffectName;
  float Force = 100.0f;
  float Intensity = 0.0f;
  float MachineWorldShieldForce = 100.0f;
  float MachineWorldShieldIntensity = 0.0f;
  float maxHull = 10.0f;
};

// Reads a record; bad members (of the wrong type, out of range or unknown) are logged under
// the asset's name and `source` (its file) and keep their defaults.
WeaponData WeaponDataFromJson(const engine::codec::Json& json, std::string_view assetName, std::string_view source = {});
// Reads the file; a missing or broken file is logged and answers the defaults.
WeaponData LoadWeaponData(const std::string& path);

}  // namespace Quillon::Weapons
