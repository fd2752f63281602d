/*
 * Validates, converts and repairs UTF-8 text. One helper measures the sequence at a position and
 * gives 0 for a malformed one; validation stops at the first 0, while sanitising replaces a byte
 * and goes on.
 */
#include "engine/codec/Utf8.h"

namespace engine::codec {
namespace {

// Length of the well-formed sequence starting at text[i], or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = at(i);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // bounds of the second byte (RFC 3629 table)
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    length = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    length = 3;
    // E0 with a lower second byte would be overlong, and ED with a higher one a surrogate: U+D800
    // would be ED A0 80.
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    length = 4;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise pass the end of a cut-off sequence.
  if (text.size() - i < length) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((at(i + k) & 0xc0) != 0x80) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

Bytes Utf8Bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Result<std::string> TextFromUtf8(ByteSpan bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!IsValidUtf8(text)) return Fail("text is not valid UTF-8");
  return text;
}

std::string SanitiseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      // Skips one byte only, so valid text behind it survives: E2 82 41 gives two replacement
      // characters, then A.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine::codec
