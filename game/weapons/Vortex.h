#pragma once
// Sits where it was placed and, for ten seconds, throws lightning bolts (pooled beams) at
// random targets around it; it falls silent for its last two seconds.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class Vortex : public Weapon {
 public:
  static constexpr float kTargetRange = 75.0f;
  // Bolts start this far from the centre, somewhere round it.
  static constexpr float kMuzzleRadius = 4.5f;
  static constexpr float kMinBoltWait = 0.05f;
  static constexpr float kMaxBoltWait = 0.4f;

  uint32_t attackLayerMask = 0;
  const engine::Template* beamWeapon = nullptr;  // the bolt
  std::vector<std::string> shotAudio;            // one is played per bolt
  float stopTime = 2.0f;
  float aliveTime = 10.0f;
  float wait = 1.0f;
  engine::Ref<engine::SceneObject> target;
  // The lent loop of the vortex's hum.
  engine::Ref<engine::AudioSource> loopSource;

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override {}
  void OnExitWeapon() override;
  void Update() override;

  void SetTarget();
  void FireTesla();
  int boltsFired() const { return boltsFired_; }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleaseLoop();
  bool ended_ = false;
  int boltsFired_ = 0;
};

}  // namespace Quillon::Weapons
