// The decoder is strict: whatever it accepts is exactly what the encoder writes for the
// decoded bytes, and every encoding decodes back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/codec/Base64.h"

using namespace engine::codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto decoded = Base64Decode(text)) {
    VC_FUZZ_CHECK(Base64Encode(decoded.Value()) == text);
  }
  const std::string encoded = Base64Encode(ByteSpan(data, size));
  VC_FUZZ_CHECK(encoded.size() % 4 == 0);
  auto back = Base64Decode(encoded);
  VC_FUZZ_CHECK(back.IsOk());
  VC_FUZZ_CHECK(back.Value() == Bytes(data, data + size));
  return 0;
}
