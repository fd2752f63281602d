/*
 * Tests WAV encoding and parsing in memory, then AudioClip decoding on top of them. Several tests
 * encode a few samples, damage or extend the bytes at fixed offsets and parse the result. Those
 * offsets assume that Encode16 writes the plain 44-byte header: 12 bytes of RIFF header, 24 of
 * "fmt " chunk and 8 of "data" chunk header. A change to that layout would break the tests even if
 * the parser still worked.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

TEST(WavFile, SixteenBitRoundTrip) {
  // Holds both ends of the 16-bit range, so a symmetric clamp would show at -32768. Eight samples
  // in two channels make four frames.
  const std::vector<int16_t> in = {0, 1000, -1000, 32767, -32768, 5, -5, 12};
  const auto bytes = wav::Encode16(in, 2, 22050);
  wav::Pcm pcm;
  std::string error;
  ASSERT_TRUE(wav::Parse(bytes, pcm, error)) << error;
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.frequency, 22050);
  EXPECT_EQ(pcm.samples, in);
}

TEST(WavFile, FloatIsConvertedAndClamped) {
  const std::vector<float> in = {0.0f, 0.5f, -1.0f, 2.0f, -3.0f};
  const auto bytes = wav::EncodeFloat(in, 1, 44100);
  wav::Pcm pcm;
  std::string error;
  ASSERT_TRUE(wav::Parse(bytes, pcm, error)) << error;
  // The scale is 32767: 0.5 gives 16383.5, which rounds to 16384. 2 and -3 are first limited to 1
  // and -1, so -32768 never comes out of this conversion.
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{0, 16384, -32767, 32767, -32767}));
}

TEST(WavFile, SkipsUnknownChunksAndOddPadding) {
  auto bytes = wav::Encode16(std::vector<int16_t>{7, 8, 9}, 1, 44100);
  // Insert an odd-sized "LIST" chunk before "data" (after the 36-byte header part).
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // The chunk declares 3 bytes but takes up 4, as RIFF pads chunks to an even length. A parser
  // that stepped by 3 would land on the pad byte and miss "data".
  bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
  wav::Pcm pcm;
  std::string error;
  ASSERT_TRUE(wav::Parse(bytes, pcm, error)) << error;
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{7, 8, 9}));
}

TEST(WavFile, RejectsDamagedFiles) {
  const auto good = wav::Encode16(std::vector<int16_t>{1, 2, 3, 4}, 1, 44100);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Works on a copy, so each case differs from a good file in one place only.
  auto with = [&](size_t at, uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  // In the header, offset 20 is the format tag, 22 the channel count, 24 the sample rate and 34
  // the bits per sample. Fields are little-endian, so patching the low byte is enough for small
  // values, while clearing the rate takes all four bytes. The cuts fall after the RIFF header
  // (12), inside "fmt " (30) and just before "data" (36).
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not RIFF", with(0, 'X')},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"fmt cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
      {"five channels", with(22, 5)},
      {"zero channels", with(22, 0)},
      {"compressed format", with(20, 2)},
      {"12-bit samples", with(34, 12)},
      {"rate 0", [&] { auto b = good; std::memset(b.data() + 24, 0, 4); return b; }()},
  };
  for (const Case& c : cases) {
    wav::Pcm pcm;
    std::string error;
    EXPECT_FALSE(wav::Parse(c.bytes, pcm, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(WavFile, DataSizeLargerThanTheFileTakesWhatIsThere) {
  auto bytes = wav::Encode16(std::vector<int16_t>{1, 2, 3, 4}, 1, 44100);
  // Bytes 40 to 43 are the data size, now 0x7FFFFFFF. Only 7 bytes of samples remain after the
  // pop_back, which makes three whole samples.
  bytes[40] = 0xFF;
  bytes[41] = 0xFF;
  bytes[42] = 0xFF;
  bytes[43] = 0x7F;
  bytes.pop_back();  // half a sample at the end is dropped
  wav::Pcm pcm;
  std::string error;
  ASSERT_TRUE(wav::Parse(bytes, pcm, error)) << error;
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2, 3}));
}

TEST(AudioClip, DecodeReportsLengthAndLogsBadData) {
  // 22050 samples at 44100 Hz last half a second.
  std::vector<int16_t> s(22050, 0);
  const auto bytes = wav::Encode16(s, 1, 44100);
  auto clip = AudioClip::Decode("half", bytes);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->name(), "half");

  // Clears earlier messages so that "junk" can only be found if the decode below logs it.
  Log::ClearRecent();
  const uint8_t junk[] = {'O', 'g', 'g', 'S', 1, 2, 3};
  EXPECT_FALSE(AudioClip::Decode("junk", junk));
  EXPECT_NE(Log::RecentText().find("junk"), std::string::npos);
  EXPECT_FALSE(AudioClip::LoadFile("no/such/file.wav"));
}

}  // namespace
