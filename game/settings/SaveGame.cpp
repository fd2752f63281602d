#include "game/settings/SaveGame.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Preferences.h"

float SaveGame::SanitiseVolume(float volume, float fallback) {
  if (!std::isfinite(volume)) return fallback;
  return std::clamp(volume, 0.0f, 1.0f);
}

float SaveGame::GetSfxVolume() {
  return SanitiseVolume(engine::Preferences::Shared().GetFloat(kSfxVolumeKey, kDefaultSfxVolume), kDefaultSfxVolume);
}

void SaveGame::SetSfxVolume(float volume) {
  engine::Preferences::Shared().SetFloat(kSfxVolumeKey, SanitiseVolume(volume, kDefaultSfxVolume));
}

float SaveGame::GetMusicVolume() {
  return SanitiseVolume(engine::Preferences::Shared().GetFloat(kMusicVolumeKey, kDefaultMusicVolume),
                        kDefaultMusicVolume);
}

void SaveGame::SetMusicVolume(float volume) {
  engine::Preferences::Shared().SetFloat(kMusicVolumeKey, SanitiseVolume(volume, kDefaultMusicVolume));
}
