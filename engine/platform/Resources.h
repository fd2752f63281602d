#pragma once
// Files under assets/resources/, named by paths relative to it ("Localisation/English.json").
// Paths can come from mod scenario files, so any path that would leave the folder (an
// absolute path, "..", a drive or a link pointing outside) is refused.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine {

class Resources {
 public:
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{256} << 20;

  // root is the resources folder itself.
  explicit Resources(std::filesystem::path root);

  // Rooted at Paths::AssetsDirectory()/resources unless SetSharedRoot was called first.
  static Resources& Shared();
  static void SetSharedRoot(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // The path in canonical form ("a/b.json"): '/'-separated, "." and empty parts dropped.
  // Fails on absolute paths, "..", backslashes, colons and NUL bytes.
  static codec::Result<std::string> Normalise(std::string_view path);

  // The file a resource path names. A path without an extension also finds a file with that
  // name and any extension ("Music/Theme" finds "Music/Theme.ogg"); the first by name wins.
  codec::Result<std::filesystem::path> Resolve(std::string_view path) const;

  // UTF-8 text, a leading byte-order mark removed; fails when the file is not UTF-8.
  codec::Result<std::string> LoadText(std::string_view path) const;
  codec::Result<codec::Bytes> LoadBytes(std::string_view path) const;

  // The resource paths of the files in a folder whose extension matches (".json" or "json",
  // any case; empty for all), sorted by name. Sub-folders are included when recursive.
  // A missing folder gives an empty list; a path escaping the root is logged and gives none.
  std::vector<std::string> ListFolder(std::string_view folder, std::string_view extension = {},
                                      bool recursive = false) const;

 private:
  codec::Result<std::filesystem::path> Inside(const std::string& normalised) const;

  std::filesystem::path root_;
};

}  // namespace engine
