#pragma once
// The game's sounds by name. Names come from the sound list (audio/sounds.json in the assets):
// a name maps to one file or to several variants, of which each request draws one at random.
// Clips load on first use and stay cached; an unknown or unreadable name is logged once and
// plays nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace Quillon::Audio {

class AudioSoundBank {
 public:
  static std::shared_ptr<engine::AudioClip> Get(std::string_view name);
  // Every variant of a name, in list order; empty when unknown.
  static void GetVariants(std::string_view name, std::vector<std::shared_ptr<engine::AudioClip>>& out);
  static bool Has(std::string_view name);
  // Reads a name's clips now instead of at its first play; empty names are ignored.
  static void Preload(std::string_view name);

  // Where the sound files are (the generated sounds folder by default) and the list that names
  // them. Changing either empties the cache.
  static void SetSoundDirectory(std::filesystem::path directory);
  static void SetListFile(std::filesystem::path file);
  static void Clear();
};

}  // namespace Quillon::Audio
