// Decompression never exceeds its cap, and compression round-trips both the input and
// whatever a valid stream held.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "engine/codec/Gzip.h"

using namespace engine::codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCap = std::size_t{1} << 20;
  const ByteSpan input(data, size);
  if (auto inflated = GzipDecompress(input, kCap)) {
    VC_FUZZ_CHECK(inflated.Value().size() <= kCap);
    auto packed = GzipCompress(inflated.Value(), 1);
    VC_FUZZ_CHECK(packed.IsOk());
    auto back = GzipDecompress(packed.Value(), kCap);
    VC_FUZZ_CHECK(back.IsOk() && back.Value() == inflated.Value());
  }
  // The raw input as a payload: level from the first byte, so every level is reached.
  const int level = size > 0 ? data[0] % 10 : 6;
  auto packed = GzipCompress(input, level);
  VC_FUZZ_CHECK(packed.IsOk());
  auto back = GzipDecompress(packed.Value(), size + 1);
  VC_FUZZ_CHECK(back.IsOk());
  VC_FUZZ_CHECK(back.Value().size() == size && (size == 0 || std::equal(back.Value().begin(), back.Value().end(), data)));
  if (size > 0) {
    // One byte short of the payload's size is refused, never truncated silently.
    VC_FUZZ_CHECK(!GzipDecompress(packed.Value(), size - 1).IsOk());
  }
  return 0;
}
