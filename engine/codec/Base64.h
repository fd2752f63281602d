#pragma once
// Base64 of RFC 4648: standard alphabet, '=' padding, no line breaks.
#include <string>
#include <string_view>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine::codec {

std::string Base64Encode(ByteSpan bytes);

// Strict: the length is a multiple of four, only alphabet characters with at most two '=' at
// the end, no whitespace, and the unused bits of the last character are zero, so every
// accepted text is exactly what Base64Encode would write.
Result<Bytes> Base64Decode(std::string_view text);

}  // namespace engine::codec
