#pragma once
// Reading a whole data file, for every loader. Only regular files are read, never more than
// the cap: a folder, a device (/dev/zero) or a FIFO where a file belongs is an error value at
// once, not an exception, an endless read or a wait for a writer that never comes.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine::codec {

// Caps that fit what the game ships with plenty of room; loaders pass their own when tighter.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{16} << 20;   // JSON, shaders, scripts
inline constexpr std::size_t kMaxMediaFileBytes = std::size_t{256} << 20;  // images, sounds

// The error names the path and what is wrong with it.
Result<Bytes> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);
Result<std::string> ReadFileText(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine::codec
