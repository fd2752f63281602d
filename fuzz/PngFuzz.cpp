// Any bytes either fail to decode or give an image that encodes and decodes to itself.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "engine/codec/Png.h"

using namespace engine::codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small limits keep each run fast; the limit checks themselves are part of what is fuzzed.
  const PngLimits limits{512, 512, 512 * 256};
  auto image = PngDecode(ByteSpan(data, size), limits);
  if (!image) return 0;
  const Image& decoded = image.Value();
  VC_FUZZ_CHECK(decoded.width > 0 && decoded.height > 0);
  VC_FUZZ_CHECK(decoded.width <= limits.maxWidth && decoded.height <= limits.maxHeight);
  VC_FUZZ_CHECK(decoded.rgba.size() == std::size_t{decoded.width} * decoded.height * 4);
  auto encoded = PngEncode(decoded, 1);
  VC_FUZZ_CHECK(encoded.IsOk());
  auto again = PngDecode(encoded.Value(), limits);
  VC_FUZZ_CHECK(again.IsOk());
  VC_FUZZ_CHECK(again.Value().width == decoded.width && again.Value().height == decoded.height);
  VC_FUZZ_CHECK(again.Value().rgba == decoded.rgba);
  return 0;
}
