/*
 * Resolves sound names to clips through one process-wide bank that fills itself on demand. The
 * first lookup reads the JSON list into entries of file names, and the first request for a name
 * turns its files into clips that later requests share. A name that cannot be served yields no
 * clip. Changing a path clears the bank, so the next lookup starts again from the list. Nothing
 * here locks, so calls must come from one thread.
 */
#include "game/audio/AudioSoundBank.h"

#include <fstream>
#include <iterator>
#include <map>
#include <unordered_set>

#include "engine/audio/AudioClip.h"
#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Paths.h"

namespace Quillon::Audio {
namespace {

struct Entry {
  std::vector<std::string> files;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  // Set before the files are tried, so a name whose files all fail is not read from disk again at
  // each request.
  bool loaded = false;
};

struct Bank {
  std::filesystem::path directory;
  std::filesystem::path listFile;
  bool directorySet = false;
  bool listSet = false;
  bool listRead = false;
  std::map<std::string, Entry, std::less<>> entries;
  // Names already warned about; a name gets one warning, whichever problem comes first.
  std::unordered_set<std::string> reported;
};

Bank& State() {
  static Bank bank;
  return bank;
}

void ReportOnce(Bank& b, const std::string& name, const std::string& what) {
  if (b.reported.insert(name).second) engine::Log::Warn("Sound '{}': {}", name, what);
}

void ReadList(Bank& b) {
  if (b.listRead) return;
  // Set before the read, so a missing or damaged list is tried and logged once, not at every
  // sound; Clear allows another try.
  b.listRead = true;
  if (!b.directorySet) b.directory = engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "sounds";
  if (!b.listSet) b.listFile = engine::Paths::AssetsDirectory() / "audio" / "sounds.json";
  auto file = engine::codec::ReadFileText(b.listFile, engine::codec::kMaxDataFileBytes);
  if (!file) {
    engine::Log::Warn("The sound list could not be read ({}); the game plays without effects", file.Error());
    return;
  }
  const std::string& text = file.Value();
  auto parsed = engine::codec::ParseJson(text);
  if (!parsed || !parsed.Value().is_object() || !parsed.Value().contains("sounds") ||
      !parsed.Value()["sounds"].is_object()) {
    engine::Log::Error("The sound list '{}' is damaged: {}", b.listFile.string(),
                       parsed ? std::string("no \"sounds\" object") : parsed.Error());
    return;
  }
  for (const auto& [name, value] : parsed.Value()["sounds"].items()) {
    Entry e;
    if (value.is_string()) {
      e.files.push_back(value.get<std::string>());
    } else if (value.is_array()) {
      for (const auto& v : value)
        if (v.is_string()) e.files.push_back(v.get<std::string>());
    }
    if (e.files.empty()) {
      engine::Log::Warn("Sound '{}' in the sound list names no file", name);
      continue;
    }
    b.entries.emplace(name, std::move(e));
  }
}

// The pointer stays valid until Clear, since map nodes do not move when others are added. A known
// name whose files all failed still gives an entry, with no clips, so Get checks both.
Entry* Load(std::string_view name) {
  Bank& b = State();
  ReadList(b);
  auto it = b.entries.find(name);
  if (it == b.entries.end()) {
    ReportOnce(b, std::string(name), "not in the sound list");
    return nullptr;
  }
  Entry& e = it->second;
  if (!e.loaded) {
    e.loaded = true;
    for (const std::string& file : e.files) {
      if (auto clip = engine::AudioClip::LoadFile((b.directory / file).string())) e.clips.push_back(std::move(clip));
    }
    if (e.clips.empty()) ReportOnce(b, std::string(name), "no file could be loaded");
  }
  return &e;
}

}  // namespace

std::shared_ptr<engine::AudioClip> AudioSoundBank::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  Entry* e = Load(name);
  if (!e || e->clips.empty()) return nullptr;
  if (e->clips.size() == 1) return e->clips[0];
  // Range must leave out its upper bound here: with 3 clips, Range(0, 3) has to give 0, 1 or 2.
  return e->clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(e->clips.size())))];
}

// Appends to `out` without clearing it.
void AudioSoundBank::GetVariants(std::string_view name, std::vector<std::shared_ptr<engine::AudioClip>>& out) {
  if (Entry* e = Load(name)) out.insert(out.end(), e->clips.begin(), e->clips.end());
}

void AudioSoundBank::Preload(std::string_view name) {
  if (!name.empty()) Load(name);
}

bool AudioSoundBank::Has(std::string_view name) {
  Bank& b = State();
  ReadList(b);
  return b.entries.find(name) != b.entries.end();
}

void AudioSoundBank::SetSoundDirectory(std::filesystem::path directory) {
  Bank& b = State();
  b.directory = std::move(directory);
  b.directorySet = true;
  Clear();
}

void AudioSoundBank::SetListFile(std::filesystem::path file) {
  Bank& b = State();
  b.listFile = std::move(file);
  b.listSet = true;
  Clear();
}

// Keeps the paths and their flags, so a directory once set survives. Clips already handed out live
// on through their shared pointers.
void AudioSoundBank::Clear() {
  Bank& b = State();
  b.entries.clear();
  b.reported.clear();
  b.listRead = false;
}

}  // namespace Quillon::Audio
