#pragma once
// The save service: single preferences kept in the player's preferences store, and the slots
// of the planet creator (a drawing and its preview picture per slot).
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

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

  // The creator's help is shown once: "ShownCustomPlanetHelper" holds 1 after that (any other
  // value reads as not shown).
  static constexpr std::string_view kShownHelperKey = "ShownCustomPlanetHelper";
  static bool HasShownCustomPlanetHelper();
  static void SetShownCustomPlanetHelper();

  // --- saved planets: Base64 of gzip of the record's UTF-8 JSON, the preview Base64 of gzip of a PNG
  static constexpr int kCustomPlanetSlots = 3;
  static constexpr std::string_view kLoadFailure = "Failed to LoadCustomPlanet, reason: ";
  // Decompressed records larger than this are refused (a record is a few megabytes).
  static constexpr std::size_t kMaxRecordBytes = std::size_t{32} << 20;
  static constexpr std::size_t kMaxPreviewBytes = std::size_t{4} << 20;
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kCustomPlanetSlots; }
  static std::string CustomPlanetKey(int slot);
  static std::string ScreenShotKey(int slot);
  // Both keys, then one save of the store (one transaction): either the slot holds the new
  // drawing with its preview, or, on failure, still the old one. Slots outside 0..2 write nothing.
  static engine::codec::Status SaveCustomPlanet(int slot, std::string_view recordJson, engine::codec::ByteSpan previewPng);
  // The record's JSON. False for an empty slot (quietly) and for a damaged one (logged).
  static bool LoadCustomPlanet(int slot, std::string& recordJson);
  // The preview's PNG bytes; false when the slot has none or it is damaged.
  static bool LoadCustomPlayerScreenShot(int slot, engine::codec::Bytes& png);
  static bool HasCustomPlanet(int slot);
  // Base64(gzip(text)) and back; Unzip fails on anything that is not, or inflates past `cap`.
  static std::string Zip(std::string_view text);
  static engine::codec::Result<std::string> Unzip(std::string_view base64, std::size_t cap);
};
