#include "engine/codec/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/engine/codec/TextBytes.h"

using namespace engine::codec;
using vc::test::FromText;

namespace {

}  // namespace

TEST(Base64, MatchesRfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(FromText(plain)), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded << ": " << decoded.Error();
    EXPECT_EQ(decoded.Value(), FromText(plain));
  }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length < 70; ++length) {
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const std::string text = Base64Encode(bytes);
    ASSERT_EQ(text.size() % 4, 0u);
    auto back = Base64Decode(text);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value(), bytes);
  }
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)).Value(), all);
}

TEST(Base64, RejectsMalformedText) {
  const char* bad[] = {
      "Zg",         // missing padding
      "Zg=",        // short padding
      "Zm9vY",      // length not a multiple of four
      "Zg===",      // too much padding
      "====",       // padding only
      "Z===",       // three padding characters
      "Zg=a",       // padding in the middle
      "Z=g=",       // padding in the middle
      "Zm9v\nYmFy", // line break
      "Zm9v YmFy",  // space
      " Zm9v",      // leading space
      "Zm9v-_8=",   // URL-safe alphabet
      "Zm9v*A==",   // character outside the alphabet
      "Zh==",       // unused bits set (canonical form is Zg==)
      "Zm9=",       // unused bits set (canonical form is Zm8=)
      "Zm9vYmFy\r\n",
  };
  for (const char* text : bad) {
    auto result = Base64Decode(text);
    EXPECT_FALSE(result) << '"' << text << "\" was accepted";
    if (!result) {
      EXPECT_FALSE(result.Error().empty());
    }
  }
  std::string withNul("Zm9v\0AAA", 8);
  EXPECT_FALSE(Base64Decode(withNul));
  std::string highByte = "Zm9v\xc3\xa9" "AA";
  EXPECT_FALSE(Base64Decode(highByte));
}
