#pragma once
// UTF-8 decoding shared by the shaper and its tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances it. Malformed, overlong and surrogate
// sequences yield U+FFFD and consume one byte, so a bad byte never swallows good text.
char32_t Next(std::string_view s, size_t& pos);

// Appends `cp` encoded as UTF-8.
void Append(std::string& out, char32_t cp);

}  // namespace engine::Utf8
