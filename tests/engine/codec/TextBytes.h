/*
 * Copies text into a byte buffer, one byte per character.
 */
#pragma once
#include <string_view>

#include "engine/codec/Bytes.h"

namespace vc::test {

inline engine::codec::Bytes FromText(std::string_view s) { return engine::codec::Bytes(s.begin(), s.end()); }

}  // namespace vc::test
