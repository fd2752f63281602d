#pragma once
// gzip streams (RFC 1952, one member), the stored form of saved planets and previews.
#include <cstddef>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine::codec {

inline constexpr std::size_t kDefaultMaxGzipOutput = std::size_t{64} << 20;

// level: 0 (store) to 9 (smallest); -1 is zlib's default (6). For a saved-planet record on
// the main thread, level 1 is about four times faster than the default for ~13% more bytes.
Result<Bytes> GzipCompress(ByteSpan input, int level = -1);

// Fails on a bad header, truncated data, a CRC or length mismatch, bytes after the member,
// or output beyond maxOutput. The cap is enforced while inflating, so a small stream that
// expands to gigabytes costs at most maxOutput plus one chunk of memory.
Result<Bytes> GzipDecompress(ByteSpan input, std::size_t maxOutput = kDefaultMaxGzipOutput);

}  // namespace engine::codec
