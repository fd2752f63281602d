/*
 * Checks that UTF-8 decoding and encoding agree on characters of one to four bytes, and that
 * malformed input still decodes, giving one replacement per bad byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

TEST(Utf8, DecodesAndReplacesMalformedBytesOneAtATime) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", {U'a', 0xE9, 0x20AC, 0x1F680}},
      {"\xC3", {Utf8::kReplacement}},                             // truncated
      {"\xC0\xAF" "b", {Utf8::kReplacement, Utf8::kReplacement, U'b'}},  // overlong
      {"\xED\xA0\x80", {Utf8::kReplacement, Utf8::kReplacement, Utf8::kReplacement}},  // surrogate
      {"\x80z", {Utf8::kReplacement, U'z'}},                      // stray continuation
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // Next moves pos forward itself, so the loop has no step of its own; a call that left pos in
    // place would never let it end.
    for (size_t pos = 0; pos < c.bytes.size();) got.push_back(Utf8::Next(c.bytes, pos));
    EXPECT_EQ(got, c.expected) << "input of " << c.bytes.size() << " bytes";
  }
}

TEST(Utf8, AppendRoundTrips) {
  std::string s;
  const char32_t cps[] = {U'A', 0x5D0, 0x3042, 0x1F680, 0x10FFFF};
  for (char32_t cp : cps) Utf8::Append(s, cp);
  size_t pos = 0;
  for (char32_t cp : cps) EXPECT_EQ(Utf8::Next(s, pos), cp);
  // The five characters take 1 + 2 + 3 + 4 + 4 = 14 bytes, and reading them back must consume
  // exactly that many.
  EXPECT_EQ(pos, s.size());
}

}  // namespace engine
