// Parsing never throws or overflows the stack; an accepted document writes out as text that
// parses to an equal document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/codec/Json.h"
#include "engine/codec/Utf8.h"

using namespace engine::codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = ParseJson(text, 64);
  if (!parsed) return 0;
  for (int indent : {-1, 2}) {
    const std::string dumped = DumpJson(parsed.Value(), indent);
    VC_FUZZ_CHECK(IsValidUtf8(dumped));
    auto again = ParseJson(dumped, 64);
    VC_FUZZ_CHECK(again.IsOk());
    VC_FUZZ_CHECK(again.Value() == parsed.Value());
  }
  return 0;
}
