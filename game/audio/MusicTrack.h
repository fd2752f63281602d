#pragma once
// A piece of music by name, and where the clips behind the names come from. A name stands for
// "Music/<trackName>", that is <trackName>.ogg in the music folder (the generated music by
// default). Clips are decoded when a track starts and not kept: a few minutes of stereo is
// tens of megabytes.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace Quillon::Audio {

struct MusicTrack {
  std::string trackName;
};

struct MusicPlayLists {
  std::vector<MusicTrack> menu;
  std::vector<MusicTrack> game;
};

// Reads {"menu": [{"trackName": ...}], "game": [...]}. Bad entries are logged and left out;
// an unreadable file gives empty lists.
MusicPlayLists LoadMusicPlayLists(const std::filesystem::path& file);
// assets/audio/music.json.
MusicPlayLists ShippedMusicPlayLists();

class MusicLibrary {
 public:
  // None, logged by the caller, when the name has no readable clip.
  static std::shared_ptr<engine::AudioClip> Load(std::string_view trackName);
  static void SetDirectory(std::filesystem::path directory);
  // A clip served for `trackName` ahead of the folder (tests, tools); none removes it.
  static void Provide(std::string trackName, std::shared_ptr<engine::AudioClip> clip);
  // Forgets provided clips and goes back to the default folder.
  static void Reset();
};

}  // namespace Quillon::Audio
