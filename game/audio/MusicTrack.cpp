/*
 * Turns track names into playable clips. The list readers take names from JSON, MusicLibrary maps
 * a name to a provided clip or an .ogg path through one shared record, and MusicDecode loads that
 * path, on a worker thread if asked. The owner calls Start, then polls Take until it returns true.
 * Owner and worker meet only in a State guarded by its mutex; the shared record has no lock, so it
 * must stay on the owner's thread.
 */
#include "game/audio/MusicTrack.h"

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Quillon::Audio {
namespace {

struct Library {
  std::filesystem::path directory;
  bool directorySet = false;
  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> provided;
};

Library& Shared() {
  static Library library;
  return library;
}

// A missing key silently gives an empty list, while a wrong type is logged; one bad entry does not
// cost the others.
void ReadList(const engine::codec::Json& doc, const char* key, const std::string& file, std::vector<MusicTrack>& out) {
  if (!doc.contains(key)) return;
  const engine::codec::Json& list = doc[key];
  if (!list.is_array()) {
    engine::Log::Warn("Music list '{}': \"{}\" is not an array", file, key);
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::codec::Json& e = list[i];
    if (!e.is_object() || !e.contains("trackName") || !e["trackName"].is_string() ||
        e["trackName"].get<std::string>().empty()) {
      engine::Log::Warn("Music list '{}': \"{}\"[{}] has no trackName; left out", file, key, i);
      continue;
    }
    out.push_back(MusicTrack{e["trackName"].get<std::string>()});
  }
}

}  // namespace

MusicPlayLists LoadMusicPlayLists(const std::filesystem::path& file) {
  MusicPlayLists lists;
  auto text = engine::codec::ReadFileText(file, engine::codec::kMaxDataFileBytes);
  if (!text) {
    engine::Log::Warn("The music list could not be read ({}); the game plays without music", text.Error());
    return lists;
  }
  auto parsed = engine::codec::ParseJson(text.Value());
  if (!parsed || !parsed.Value().is_object()) {
    engine::Log::Error("The music list '{}' is damaged: {}", file.string(),
                       parsed ? std::string("not an object") : parsed.Error());
    return lists;
  }
  ReadList(parsed.Value(), "menu", file.string(), lists.menu);
  ReadList(parsed.Value(), "game", file.string(), lists.game);
  return lists;
}

MusicPlayLists ShippedMusicPlayLists() {
  return LoadMusicPlayLists(engine::Paths::AssetsDirectory() / "audio" / "music.json");
}

std::shared_ptr<engine::AudioClip> MusicLibrary::Provided(std::string_view trackName) {
  Library& l = Shared();
  auto it = l.provided.find(trackName);
  return it == l.provided.end() ? nullptr : it->second;
}

// "theme" becomes theme.ogg in the music folder. A name holding a slash, a backslash or ".."
// anywhere, even "a..b", gives an empty path.
std::filesystem::path MusicLibrary::FileFor(std::string_view trackName) {
  Library& l = Shared();
  if (trackName.empty() || trackName.find('/') != std::string_view::npos ||
      trackName.find('\\') != std::string_view::npos || trackName.find("..") != std::string_view::npos)
    return {};
  if (!l.directorySet) l.directory = engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "music";
  std::filesystem::path path = l.directory / (std::string(trackName) + ".ogg");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  return path;
}

std::shared_ptr<engine::AudioClip> MusicLibrary::Load(std::string_view trackName) {
  if (auto clip = Provided(trackName)) return clip;
  const std::filesystem::path path = FileFor(trackName);
  return path.empty() ? nullptr : engine::AudioClip::LoadFile(path.string());
}

// Waits for every worker, even one whose decode was dropped: destroying a std::thread that is
// still joinable ends the program.
MusicDecode::~MusicDecode() {
  Drop();
  JoinFinished(true);
}

void MusicDecode::Start(std::string trackName, bool background) {
  Drop();
  JoinFinished(false);
  track_ = std::move(trackName);
  // Each decode gets a fresh State, so a worker still busy with a dropped track writes into its
  // old one and cannot disturb this result.
  state_ = std::make_shared<State>();
  std::shared_ptr<engine::AudioClip> ready = MusicLibrary::Provided(track_);
  const std::filesystem::path path = ready ? std::filesystem::path() : MusicLibrary::FileFor(track_);
  // No thread has seen this State yet, so it is filled without the lock. A name without a file
  // also ends here, as a finished decode with no clip.
  if (ready || path.empty() || !background) {
    state_->clip = ready ? std::move(ready) : path.empty() ? nullptr : engine::AudioClip::LoadFile(path.string());
    state_->done = true;
    return;
  }
  // The thread gets the path and its own share of the state: nothing of the library's.
  workers_.push_back({std::thread([state = state_, file = path.string()] {
                        // Decoding runs outside the lock, so Take on the owner's thread waits at
                        // most for a pointer move.
                        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadFile(file);
                        std::lock_guard lock(state->mutex);
                        state->clip = std::move(clip);
                        state->done = true;
                      }),
                      state_});
}

// The entry in `workers_` keeps the State, and with it a dropped clip, alive until that worker is
// joined.
void MusicDecode::Drop() {
  state_.reset();
  track_.clear();
}

void MusicDecode::TakeOver(MusicDecode& other) {
  Drop();
  state_ = std::move(other.state_);
  track_ = std::move(other.track_);
  other.Drop();
  // The workers move too, so this object now joins them. `other` must be a different object.
  for (Worker& w : other.workers_) workers_.push_back(std::move(w));
  other.workers_.clear();
}

bool MusicDecode::Take(std::shared_ptr<engine::AudioClip>& clip) {
  // False means either that nothing was started or that it is not finished; `busy` tells them
  // apart.
  if (!state_) return false;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->done) return false;
    clip = std::move(state_->clip);
  }
  // Comes after the lock's scope, because this may free the State, mutex included.
  state_.reset();
  return true;
}

// A worker that has set `done` is about to return, so joining it is brief; with `all` the wait can
// last a whole decode.
void MusicDecode::JoinFinished(bool all) {
  std::erase_if(workers_, [all](Worker& w) {
    bool done = all;
    if (!done) {
      std::lock_guard lock(w.state->mutex);
      done = w.state->done;
    }
    if (done && w.thread.joinable()) w.thread.join();
    return done;
  });
}

void MusicLibrary::SetDirectory(std::filesystem::path directory) {
  Shared().directory = std::move(directory);
  Shared().directorySet = true;
}

void MusicLibrary::Provide(std::string trackName, std::shared_ptr<engine::AudioClip> clip) {
  if (clip)
    Shared().provided[std::move(trackName)] = std::move(clip);
  else
    Shared().provided.erase(trackName);
}

// Clearing the flag is enough: FileFor works out the default folder again at its next call.
void MusicLibrary::Reset() {
  Shared().provided.clear();
  Shared().directorySet = false;
}

}  // namespace Quillon::Audio
