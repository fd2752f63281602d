// The validator, the checked conversion and the sanitiser agree on what is well formed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/codec/Utf8.h"

using namespace engine::codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool valid = IsValidUtf8(text);
  auto converted = TextFromUtf8(ByteSpan(data, size));
  VC_FUZZ_CHECK(converted.IsOk() == valid);
  if (valid) VC_FUZZ_CHECK(converted.Value() == text);
  const std::string clean = SanitiseUtf8(text);
  VC_FUZZ_CHECK(IsValidUtf8(clean));
  VC_FUZZ_CHECK(valid == (clean == text));
  VC_FUZZ_CHECK(Utf8Bytes(text) == Bytes(data, data + size));
  return 0;
}
