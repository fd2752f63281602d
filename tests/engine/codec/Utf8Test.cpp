/*
 * Checks UTF-8 validation, conversion between text and bytes, and repair of broken text.
 * Validation is strict: overlong forms, surrogates and values above U+10FFFF are refused, with
 * accepted cases sitting right at those borders.
 */
#include "engine/codec/Utf8.h"

#include <gtest/gtest.h>

using namespace engine::codec;

TEST(Utf8, AcceptsWellFormedText) {
  const char* good[] = {
      "", "abc", "Gr\u00fc\u00dfe", "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",
      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x9a\x80",
      "\xf4\x8f\xbf\xbf",  // U+10FFFF
      "\xed\x9f\xbf",      // U+D7FF, just below the surrogates
  };
  for (const char* text : good) EXPECT_TRUE(IsValidUtf8(text)) << text;
  // The explicit length puts the NUL and the "b" inside the view; a NUL is valid text.
  EXPECT_TRUE(IsValidUtf8(std::string_view("a\0b", 3)));
}

TEST(Utf8, RejectsIllFormedText) {
  const char* bad[] = {
      "\x80",              // lone continuation
      "\xc3",              // truncated pair
      "\xe6\x97",          // truncated triple
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\xaf",      // overlong '/'
      "\xf0\x80\x80\xaf",  // overlong '/'
      "\xed\xa0\x80",      // surrogate U+D800
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\xf5\x80\x80\x80",  // lead byte never used
      "\xff",
      "ab\xc3(",           // bad continuation
  };
  // PrintToString escapes the broken bytes, so a failure message stays readable.
  for (const char* text : bad) EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(std::string(text));
}

TEST(Utf8, ConvertsBytesAndSanitises) {
  const std::string text = "caf\xc3\xa9";
  EXPECT_EQ(TextFromUtf8(Utf8Bytes(text)).Value(), text);
  const Bytes broken = {'o', 'k', 0xff, '!'};
  EXPECT_FALSE(TextFromUtf8(broken));
  EXPECT_EQ(SanitiseUtf8("ok\xff!"), "ok\xef\xbf\xbd!");
  EXPECT_EQ(SanitiseUtf8(text), text);
  // Mixes a cut-off triple, a valid two-byte character and a surrogate. The check is that the
  // result is valid, not how many replacements it holds.
  EXPECT_TRUE(IsValidUtf8(SanitiseUtf8("\xe6\x97\xc3\xa9\xed\xa0\x80")));
}
