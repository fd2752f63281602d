#pragma once
// A piece of music by name, and where the clips behind the names come from. A name stands for
// "Music/<trackName>", that is <trackName>.ogg in the music folder (the generated music by
// default). Clips are decoded when a track starts and not kept: a few minutes of stereo is
// tens of megabytes, and decoding them takes longer than a frame, so it runs on a thread of
// its own (MusicDecode).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
  // The file a name stands for; empty for a name that is not a plain file name or has no file.
  static std::filesystem::path FileFor(std::string_view trackName);
  // The clip served for the name ahead of the folder, or none.
  static std::shared_ptr<engine::AudioClip> Provided(std::string_view trackName);
  static void SetDirectory(std::filesystem::path directory);
  // A clip served for `trackName` ahead of the folder (tests, tools); none removes it.
  static void Provide(std::string trackName, std::shared_ptr<engine::AudioClip> clip);
  // Forgets provided clips and goes back to the default folder.
  static void Reset();
};

// One track being decoded: a provided clip is ready at once, a file is decoded on a thread of
// its own. Dropping a decode never waits for it; the thread ends on its own and is joined
// when the next decode starts or the owner goes.
class MusicDecode {
 public:
  MusicDecode() = default;
  MusicDecode(const MusicDecode&) = delete;
  MusicDecode& operator=(const MusicDecode&) = delete;
  ~MusicDecode();

  // Starts decoding `trackName` in place of whatever was being decoded. With `background` off
  // the file is decoded here and now.
  void Start(std::string trackName, bool background = true);
  // Forgets the current decode.
  void Drop();
  // Takes over `other`'s decode (and its threads), dropping this one's.
  void TakeOver(MusicDecode& other);
  bool busy() const { return state_ != nullptr; }
  const std::string& track() const { return track_; }
  // True once the decode has finished; `clip` then receives the result (none for a failure)
  // and the decode is forgotten.
  bool Take(std::shared_ptr<engine::AudioClip>& clip);

 private:
  struct State {
    std::mutex mutex;
    bool done = false;
    std::shared_ptr<engine::AudioClip> clip;
  };
  void JoinFinished(bool all);
  std::shared_ptr<State> state_;
  std::string track_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<State> state;
  };
  std::vector<Worker> workers_;
};

}  // namespace Quillon::Audio
