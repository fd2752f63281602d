/*
 * Translates bytes to Base64 text and back. Encoding packs three bytes into 24 bits and writes
 * them as four 6-bit letters; decoding shifts letters into an accumulator and takes out a byte
 * whenever eight bits are ready. Both directions rest on the same alphabet, from which the decode
 * table is built at compile time.
 */
#include "engine/codec/Base64.h"

#include <array>
#include <new>

namespace engine::codec {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  // '=' stays invalid in the table, which is how misplaced padding is caught in the decoder.
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

std::string Describe(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Space and control characters would be hard to see in a message, so they are shown in hex, a
  // newline as byte 0x0a.
  if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
  static const char* hex = "0123456789abcdef";
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

std::string Base64Encode(ByteSpan bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" packs to 0x4D616E, whose top six bits are 19, the letter T; the whole group gives
    // "TWFu".
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The missing bytes count as zero, so the single byte "M" gives "TQ==".
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

Result<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0)
    return Fail("base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
  std::size_t padding = 0;
  // The length is a nonzero multiple of four here, so the second-last character exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t dataChars = text.size() - padding;

  Bytes out;
  try {
    out.reserve(text.size() / 4 * 3);
  } catch (const std::bad_alloc&) {
    return Fail("base64: out of memory");
  }
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    const std::uint8_t v = kDecode[static_cast<unsigned char>(text[i])];
    if (v == kInvalid) {
      if (text[i] == '=') return Fail("base64: padding '=' before the end at position " + std::to_string(i));
      return Fail("base64: invalid character " + Describe(text[i]) + " at position " + std::to_string(i));
    }
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      // Keeps just the bits not yet written, which bounds the accumulator and leaves the final
      // check its unused bits: "TWE=" ends with 0 and passes, "TWF=" ends with 1 and is refused.
      acc &= (1u << bits) - 1;
    }
  }
  // A canonical encoding leaves the bits after the last whole byte zero.
  if (acc != 0) return Fail("base64: non-canonical encoding (unused trailing bits are set)");
  return out;
}

}  // namespace engine::codec
