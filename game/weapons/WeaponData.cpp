/*
 * Builds WeaponData records from JSON and converts WeaponType values to and from their names.
 * LoadWeaponData reads and parses the file, then passes the parsed value and the file's stem to
 * WeaponDataFromJson, which starts from the struct's defaults, overlays the members it reads and
 * checks the numbers last. Problems are logged rather than returned, so a caller gets a record
 * either way.
 */
#include "game/weapons/WeaponData.h"

#include <cmath>
#include <type_traits>
#include <fstream>
#include <sstream>

#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"
#include "game/voxel/ImpactLimits.h"
#include "game/weapons/WeaponType.h"

namespace Quillon::Weapons {

// The return after the switch catches a value cast from an integer that matches no enumerator. The
// views point at string literals, so they stay valid for the whole run.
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
  // Matching goes through ToString, so both directions share one spelling. A new enumerator has to
  // be added to this list as well as to the switch, or its name will not parse. The comparison is
  // exact: "remote" answers false.
  for (WeaponType t : {WeaponType::DEFAULT, WeaponType::HOLD_TO_FIRE, WeaponType::CONTROLLABLE, WeaponType::REMOTE})
    if (ToString(t) == name) {
      out = t;
      return true;
    }
  return false;
}

WeaponData WeaponDataFromJson(const engine::codec::Json& json, std::string_view assetName, std::string_view source) {
  WeaponData d;
  // Set before the read below, which uses it as the fallback when the JSON has no "name".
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
  // The key is "ImpactEffect" but it fills the name; the pointer of that name stays null here.
  d.impactEffectName = r.Get<std::string>("ImpactEffect", d.impactEffectName);
  d.Force = r.Get<float>("Force", d.Force);
  d.Intensity = r.Get<float>("Intensity", d.Intensity);
  d.MachineWorldShieldForce = r.Get<float>("MachineWorldShieldForce", d.MachineWorldShieldForce);
  d.MachineWorldShieldIntensity = r.Get<float>("MachineWorldShieldIntensity", d.MachineWorldShieldIntensity);
  d.maxHull = r.Get<float>("maxHull", d.maxHull);
  // Logs name the asset and, when read from one, its file.
  const std::string where = source.empty() ? "'" + d.name + "'" : "'" + d.name + "' (" + std::string(source) + ")";
  if (!r.Ok()) engine::Log::Warn("WeaponData {}: {}", where, r.ErrorText());

  // Values outside what play can use are answered with the defaults: a negative Intensity
  // would make an impact add material, a huge Speed outruns the physics' cap.
  const WeaponData defaults;
  // An out-of-range value is replaced by the default, not clamped: a Speed of 1500 fails v <= 1000
  // and becomes 0, not 1000. Both bounds are inclusive.
  auto inRange = [&](auto& v, auto lo, auto hi, auto fallback, const char* field) {
    // decltype(v) is a reference type, which is_floating_point never matches, so the reference has
    // to be stripped first.
    if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(v)>>) {
      if (std::isfinite(v) && v >= lo && v <= hi) return;
    } else {
      if (v >= lo && v <= hi) return;
    }
    engine::Log::Warn("WeaponData {}: {} {} must be from {} to {}; using {}", where, field, v, lo, hi, fallback);
    v = fallback;
  };
  // The lower bound is -1 because that value means no limit.
  inRange(d.MaximumInstances, -1, 1000, defaults.MaximumInstances, "MaximumInstances");
  inRange(d.Radius, 0.0f, kMaxImpactRange, defaults.Radius, "Radius");
  inRange(d.Duration, 0.0f, 3600.0f, defaults.Duration, "Duration");
  inRange(d.Speed, 0.0f, 1000.0f, defaults.Speed, "Speed");
  inRange(d.FireRate, 0.0f, 3600.0f, defaults.FireRate, "FireRate");
  inRange(d.bursts, 0, 1000, defaults.bursts, "bursts");
  inRange(d.burstDelay, 0.0f, 60.0f, defaults.burstDelay, "burstDelay");
  inRange(d.Force, 0.0f, 1.0e6f, defaults.Force, "Force");
  inRange(d.Intensity, 0.0f, kMaxImpactIntensity, defaults.Intensity, "Intensity");
  inRange(d.MachineWorldShieldForce, 0.0f, 1.0e6f, defaults.MachineWorldShieldForce, "MachineWorldShieldForce");
  inRange(d.MachineWorldShieldIntensity, 0.0f, kMaxImpactIntensity, defaults.MachineWorldShieldIntensity,
          "MachineWorldShieldIntensity");
  inRange(d.maxHull, 0.0f, 1.0e6f, defaults.maxHull, "maxHull");
  return d;
}

WeaponData LoadWeaponData(const std::string& path) {
  auto text = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!text) {
    engine::Log::Error("WeaponData: {}", text.Error());
    // Both failure returns give a record with an empty name, not the file's stem.
    return WeaponData{};
  }
  auto json = engine::codec::ParseJson(text.Value());
  if (!json) {
    engine::Log::Error("WeaponData: '{}': {}", path, json.Error());
    return WeaponData{};
  }
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
  // kept.
  std::string stem = path.substr(path.find_last_of("/\\") + 1);
  // Only the last extension goes: "laser.v2.json" becomes "laser.v2".
  if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
  return WeaponDataFromJson(json.Value(), stem, path);
}

}  // namespace Quillon::Weapons
