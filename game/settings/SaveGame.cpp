/*
 * Reads and writes the player's settings and planet slots through the shared preferences store.
 * Volumes pass one sanitiser both on the way in and on the way out. A planet is kept as text: Zip
 * turns its JSON into gzip and then Base64, and LoadCustomPlanet undoes that with Unzip, while the
 * preview's bytes take the same steps inline. SaveCustomPlanet and SetShownCustomPlanetHelper call
 * the store's Save themselves; the volume setters do not.
 */
#include "game/settings/SaveGame.h"

#include <algorithm>
#include <cmath>

#include "engine/codec/Base64.h"
#include "engine/codec/Gzip.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

float SaveGame::SanitiseVolume(float volume, float fallback) {
  // Must come before the clamp: NaN compares false with both bounds, so clamp would hand it back.
  // Infinity takes the fallback too, while a finite 1.7 becomes 1.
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

std::string SaveGame::CustomPlanetKey(int slot) { return "CustomPlanetSaveSlot" + std::to_string(slot); }
std::string SaveGame::ScreenShotKey(int slot) { return "CustomPlanetScreenShotSaveSlot" + std::to_string(slot); }

std::string SaveGame::Zip(std::string_view text) {
  // Level 1: a record is megabytes and is saved while the player waits; any level reads back.
  auto gz = engine::codec::GzipCompress(
      engine::codec::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 1);
  // Empty means failure and nothing else, as even empty text gives a gzip header to encode;
  // SaveCustomPlanet relies on that.
  return gz ? engine::codec::Base64Encode(engine::codec::ByteSpan(gz.Value().data(), gz.Value().size())) : std::string();
}

engine::codec::Result<std::string> SaveGame::Unzip(std::string_view base64, std::size_t cap) {
  auto raw = engine::codec::Base64Decode(base64);
  if (!raw) return engine::codec::Fail("not Base64: " + raw.Error());
  // `cap` limits the inflated size, which the length of the Base64 text does not reveal.
  auto text = engine::codec::GzipDecompress(engine::codec::ByteSpan(raw.Value().data(), raw.Value().size()), cap);
  if (!text) return engine::codec::Fail("not gzip: " + text.Error());
  return std::string(text.Value().begin(), text.Value().end());
}

engine::codec::Status SaveGame::SaveCustomPlanet(int slot, std::string_view recordJson, engine::codec::ByteSpan previewPng) {
  if (!ValidSlot(slot)) return engine::codec::Fail("there is no slot " + std::to_string(slot));
  // Both halves are compressed before the store is touched, so a failure there needs no undoing.
  const std::string record = Zip(recordJson);
  std::string previewText;
  {
    auto gz = engine::codec::GzipCompress(previewPng, 1);
    if (!gz) return engine::codec::Fail("the preview could not be compressed");
    previewText = engine::codec::Base64Encode(engine::codec::ByteSpan(gz.Value().data(), gz.Value().size()));
  }
  if (record.empty()) return engine::codec::Fail("the planet could not be compressed");
  engine::Preferences& prefs = engine::Preferences::Shared();
  const std::string planetKey = CustomPlanetKey(slot), shotKey = ScreenShotKey(slot);
  // Presence is noted apart from the text, so that undoing a first save deletes the keys rather
  // than leaving empty strings. All four values must be read before the SetString calls below
  // overwrite them.
  const bool hadPlanet = prefs.HasKey(planetKey), hadShot = prefs.HasKey(shotKey);
  const std::string oldPlanet = prefs.GetString(planetKey), oldShot = prefs.GetString(shotKey);
  prefs.SetString(planetKey, record);
  prefs.SetString(shotKey, std::move(previewText));
  engine::codec::Status saved = prefs.Save();
  if (!saved) {
    // The store still holds the old slot; so must the memory, or a later save would write
    // the half that failed.
    if (hadPlanet) prefs.SetString(planetKey, oldPlanet); else prefs.DeleteKey(planetKey);
    if (hadShot) prefs.SetString(shotKey, oldShot); else prefs.DeleteKey(shotKey);
    return saved;
  }
  return {};
}

// Checks only for text other than white space and decodes nothing, so a damaged record still
// counts as present and LoadCustomPlanet can fail after a true here.
bool SaveGame::HasCustomPlanet(int slot) {
  if (!ValidSlot(slot)) return false;
  const std::string text = engine::Preferences::Shared().GetString(CustomPlanetKey(slot));
  return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

bool SaveGame::LoadCustomPlanet(int slot, std::string& recordJson) {
  // Also turns away slots out of range. `recordJson` is assigned only on success, so the caller's
  // text survives a failure.
  if (!HasCustomPlanet(slot)) return false;
  auto text = Unzip(engine::Preferences::Shared().GetString(CustomPlanetKey(slot)), kMaxRecordBytes);
  if (!text) {
    engine::Log::Warn("{}{}", kLoadFailure, text.Error());
    return false;
  }
  recordJson = std::move(text.Value());
  return true;
}

bool SaveGame::LoadCustomPlayerScreenShot(int slot, engine::codec::Bytes& png) {
  if (!ValidSlot(slot)) return false;
  const std::string text = engine::Preferences::Shared().GetString(ScreenShotKey(slot));
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  // From here a failure returns false without a log, unlike a record's, and leaves `png` as it
  // was.
  auto raw = engine::codec::Base64Decode(text);
  if (!raw) return false;
  auto bytes = engine::codec::GzipDecompress(engine::codec::ByteSpan(raw.Value().data(), raw.Value().size()), kMaxPreviewBytes);
  if (!bytes) return false;
  png = std::move(bytes.Value());
  return true;
}

bool SaveGame::HasShownCustomPlanetHelper() { return engine::Preferences::Shared().GetInt(kShownHelperKey, 0) == 1; }

void SaveGame::SetShownCustomPlanetHelper() {
  engine::Preferences& prefs = engine::Preferences::Shared();
  prefs.SetInt(kShownHelperKey, 1);
  // Stored at once; a failure is logged and the 1 set above is not taken back.
  if (auto saved = prefs.Save(); !saved) engine::Log::Warn("The help's shown flag could not be stored: {}", saved.Error());
}
