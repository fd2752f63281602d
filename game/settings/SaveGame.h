#pragma once
// The save service: single preferences kept in the player's preferences store. The planet
// slots are added with planet creation.
#include <string_view>

class SaveGame {
 public:
  static constexpr std::string_view kSfxVolumeKey = "sfxVol";
  static constexpr std::string_view kMusicVolumeKey = "musicVol";
  static constexpr float kDefaultSfxVolume = 1.0f;
  static constexpr float kDefaultMusicVolume = 0.5f;

  // Linear volumes in [0, 1]. A stored value that is not a number reads as the default and one
  // outside the range is clamped, so a damaged store cannot reach the mixer.
  static float GetSfxVolume();
  static void SetSfxVolume(float volume);
  static float GetMusicVolume();
  static void SetMusicVolume(float volume);

  // `volume` clamped to [0, 1]; `fallback` when it is not finite.
  static float SanitiseVolume(float volume, float fallback);
};
