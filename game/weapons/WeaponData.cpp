#include "game/weapons/WeaponData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"
#include "game/weapons/WeaponType.h"

namespace Quillon::Weapons {

std::string_view ToString(WeaponType type) {
  switch (type) {
    case WeaponType::DEFAULT: return "DEFAULT";
    case WeaponType::HOLD_TO_FIRE: return "HOLD_TO_FIRE";
    case WeaponType::CONTROLLABLE: return "CONTROLLABLE";
    case WeaponType::REMOTE: return "REMOTE";
  }
  return "DEFAULT";
}

bool ParseWeaponType(std::string_view name, WeaponType& out) {
  for (WeaponType t : {WeaponType::DEFAULT, WeaponType::HOLD_TO_FIRE, WeaponType::CONTROLLABLE, WeaponType::REMOTE})
    if (ToString(t) == name) {
      out = t;
      return true;
    }
  return false;
}

WeaponData WeaponDataFromJson(const engine::codec::Json& json, std::string_view assetName) {
  WeaponData d;
  d.name = std::string(assetName);
  engine::codec::JsonReader r(json);
  d.name = r.Get<std::string>("name", d.name);
  d.MaximumInstances = r.Get<int32_t>("MaximumInstances", d.MaximumInstances);
  d.IsCustomisable = r.Get<bool>("IsCustomisable", d.IsCustomisable);
  d.IsTargettable = r.Get<bool>("IsTargettable", d.IsTargettable);
  d.IsImpactedByBorders = r.Get<bool>("IsImpactedByBorders", d.IsImpactedByBorders);
  d.useTargetTransform = r.Get<bool>("useTargetTransform", d.useTargetTransform);
  d.instantiatedAudio = r.Get<std::string>("instantiatedAudio", d.instantiatedAudio);
  d.impactedAudio = r.Get<std::string>("impactedAudio", d.impactedAudio);
  d.Radius = r.Get<float>("Radius", d.Radius);
  d.Duration = r.Get<float>("Duration", d.Duration);
  d.Speed = r.Get<float>("Speed", d.Speed);
  d.FireRate = r.Get<float>("FireRate", d.FireRate);
  d.bursts = r.Get<int32_t>("bursts", d.bursts);
  d.burstDelay = r.Get<float>("burstDelay", d.burstDelay);
  d.impactEffectName = r.Get<std::string>("ImpactEffect", d.impactEffectName);
  d.Force = r.Get<float>("Force", d.Force);
  d.Intensity = r.Get<float>("Intensity", d.Intensity);
  d.MachineWorldShieldForce = r.Get<float>("MachineWorldShieldForce", d.MachineWorldShieldForce);
  d.MachineWorldShieldIntensity = r.Get<float>("MachineWorldShieldIntensity", d.MachineWorldShieldIntensity);
  d.maxHull = r.Get<float>("maxHull", d.maxHull);
  if (!r.Ok()) engine::Log::Warn("WeaponData '{}': {}", d.name, r.ErrorText());

  // Values that would break the arithmetic downstream are answered with the defaults.
  const WeaponData defaults;
  if (d.MaximumInstances < -1) {
    engine::Log::Warn("WeaponData '{}': MaximumInstances {} below -1, using {}", d.name, d.MaximumInstances,
                      defaults.MaximumInstances);
    d.MaximumInstances = defaults.MaximumInstances;
  }
  auto nonNegative = [&](float& v, float fallback, const char* field) {
    if (!std::isfinite(v) || v < 0.0f) {
      engine::Log::Warn("WeaponData '{}': {} must be a finite value >= 0", d.name, field);
      v = fallback;
    }
  };
  nonNegative(d.Radius, defaults.Radius, "Radius");
  nonNegative(d.Duration, defaults.Duration, "Duration");
  nonNegative(d.Speed, defaults.Speed, "Speed");
  nonNegative(d.FireRate, defaults.FireRate, "FireRate");
  nonNegative(d.burstDelay, defaults.burstDelay, "burstDelay");
  return d;
}

WeaponData LoadWeaponData(const std::string& path) {
  auto text = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!text) {
    engine::Log::Error("WeaponData: {}", text.Error());
    return WeaponData{};
  }
  auto json = engine::codec::ParseJson(text.Value());
  if (!json) {
    engine::Log::Error("WeaponData: '{}': {}", path, json.Error());
    return WeaponData{};
  }
  std::string stem = path.substr(path.find_last_of("/\\") + 1);
  if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
  return WeaponDataFromJson(json.Value(), stem);
}

}  // namespace Quillon::Weapons
