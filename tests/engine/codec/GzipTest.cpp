/*
 * Checks gzip packing and unpacking: round trips, a stream with an optional header field, damaged
 * input and the output cap. The damaged streams are mostly made by altering one good stream at
 * known offsets, so each failure has a single cause. Errors come back as values whose text names
 * gzip.
 */
#include "engine/codec/Gzip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/engine/codec/TextBytes.h"

using namespace engine::codec;
using vc::test::FromText;

namespace {

// Packs data that is expected to succeed; a failure is recorded with its message before the value
// is taken.
Bytes Compressed(const Bytes& plain) {
  auto packed = GzipCompress(plain);
  EXPECT_TRUE(packed) << packed.Error();
  return std::move(packed).Value();
}

}  // namespace

TEST(Gzip, RoundTripsEmptyTextAndNoise) {
  std::mt19937 rng(11);
  Bytes noise(300000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  Bytes repetitive;
  // Cycles through the eight characters of the literal, giving 20000 bytes that compress very
  // well.
  for (int i = 0; i < 20000; ++i) repetitive.push_back(static_cast<std::uint8_t>("density "[i % 8]));
  for (const Bytes& plain : {Bytes{}, FromText("abc"), noise, repetitive}) {
    const Bytes packed = Compressed(plain);
    // The smallest gzip frame is a 10-byte header plus an 8-byte trailer. The next two checks are
    // the format's magic bytes.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    auto back = GzipDecompress(packed);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value(), plain);
  }
  // The repeated text must shrink to less than 20000 / 20 = 1000 bytes.
  EXPECT_LT(Compressed(repetitive).size(), repetitive.size() / 20);
}

TEST(Gzip, ReadsAStreamWithHeaderFields) {
  // Made by a stock gzip with a file name (FNAME flag): "hello\n".
  const Bytes stream = {0x1f, 0x8b, 0x08, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 'h', '.', 't', 'x', 't', 0x00,
                        0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xe7, 0x02, 0x00, 0x20, 0x30, 0x3a, 0x36, 0x06, 0x00, 0x00, 0x00};
  auto plain = GzipDecompress(stream);
  ASSERT_TRUE(plain) << plain.Error();
  EXPECT_EQ(plain.Value(), FromText("hello\n"));
}

TEST(Gzip, RejectsDamagedStreams) {
  std::mt19937 rng(3);
  Bytes plain(5000);
  for (auto& b : plain) b = static_cast<std::uint8_t>(rng() % 16);
  const Bytes good = Compressed(plain);

  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"plain text", FromText("this is not a gzip stream at all")});
  Bytes badMagic = good;
  badMagic[0] = 0x1e;
  cases.push_back({"bad magic", badMagic});
  Bytes badMethod = good;
  // Method 8 is deflate, the one gzip defines; 7 is reserved.
  badMethod[2] = 7;
  cases.push_back({"bad method", badMethod});
  // The cuts fall inside the final length field, just before it, before the whole trailer, in the
  // compressed body, and two bytes after the 10-byte header.
  for (std::size_t cut : {good.size() - 1, good.size() - 4, good.size() - 8, good.size() / 2, std::size_t{12}})
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  Bytes badCrc = good;
  // The trailer is the CRC-32 in four bytes followed by the plain length in four, so size - 8 hits
  // the checksum and size - 4 the length.
  badCrc[good.size() - 8] ^= 0x01;
  cases.push_back({"bad CRC", badCrc});
  Bytes badLength = good;
  badLength[good.size() - 4] ^= 0x01;
  cases.push_back({"bad ISIZE", badLength});
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x5a;
  cases.push_back({"corrupt body", flipped});
  Bytes trailing = good;
  trailing.push_back(0);
  cases.push_back({"trailing byte", trailing});
  Bytes twoMembers = good;
  // The gzip format lets members follow one another, but this decoder takes exactly one and treats
  // a second as an error.
  twoMembers.insert(twoMembers.end(), good.begin(), good.end());
  cases.push_back({"second member", twoMembers});

  for (const Case& c : cases) {
    auto result = GzipDecompress(c.data);
    EXPECT_FALSE(result) << c.name << " was accepted";
    if (!result) {
      EXPECT_NE(result.Error().find("gzip"), std::string::npos) << result.Error();
    }
  }
}

TEST(Gzip, StopsABombAtTheCap) {
  // 64 MiB of zeros packs into about 64 KiB; with a 1 MiB cap it must fail while inflating.
  const Bytes zeros(std::size_t{64} << 20, 0);
  const Bytes bomb = Compressed(zeros);
  // Makes sure the input really is small, so the failure below comes from the size of the output.
  ASSERT_LT(bomb.size(), std::size_t{200} << 10);
  auto result = GzipDecompress(bomb, std::size_t{1} << 20);
  ASSERT_FALSE(result);
  EXPECT_NE(result.Error().find("limit"), std::string::npos) << result.Error();

  // Exactly at the cap is allowed; one byte more is not.
  const Bytes exact(1000, 7);
  EXPECT_TRUE(GzipDecompress(Compressed(exact), 1000));
  EXPECT_FALSE(GzipDecompress(Compressed(exact), 999));
}
