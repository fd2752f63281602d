#pragma once
// What a shattered planet leaves: a shock ring and a blast heard across the play area, small or
// large by the planet's size, on a sound source borrowed from the sound controller for as long
// as the blast plays. A scenario change ends it early.
#include <string>

#include "engine/audio/AudioSource.h"
#include "game/foundation/SpawnedBlast.h"

class PlanetKillerBlast : public Quillon::Utilities::SpawnedBlast {
 public:
  // Planets of more grid points than this play the large blast.
  static constexpr int kLargeBlastPoints = 10000;
  static constexpr float kBlastMinDistance = 100.0f;
  static constexpr float kBlastMaxDistance = 1000.0f;

  std::string voxelBlastLarge = "voxel_blast_large";
  std::string voxelBlastSmall = "voxel_blast_small";
  engine::Ref<engine::AudioSource> source;
  bool playing = false;
  float defaulMinDist = 0.0f;
  float defaultMaxDist = 0.0f;

  static const std::string& ClipFor(int mass, const std::string& small, const std::string& large) {
    return mass <= kLargeBlastPoints ? small : large;
  }

  void OnSpawn(int mass) override;
  void RemoveObject();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
};
