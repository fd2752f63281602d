#pragma once
// Text is stored as UTF-8 bytes; these are the checks at that boundary.
#include <string>
#include <string_view>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine::codec {

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

Bytes Utf8Bytes(std::string_view text);

// The bytes as text; fails when they are not valid UTF-8.
Result<std::string> TextFromUtf8(ByteSpan bytes);

// The bytes as text with every ill-formed sequence replaced by U+FFFD, for showing
// text of unknown origin rather than rejecting it.
std::string SanitiseUtf8(std::string_view text);

}  // namespace engine::codec
