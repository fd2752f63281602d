// Ogg Vorbis decoding, against a stream encoded here with libvorbisenc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "VorbisEncode.h"
#include "engine/audio/AudioClip.h"

namespace {

// Writes the same sine to each channel at half of full scale, interleaved by frame, then encodes
// it. An encoder failure is reported here, before a decode test can be blamed for it.
std::vector<uint8_t> EncodeSine(float hz, float seconds, int channels, int rate) {
  const int frames = static_cast<int>(seconds * static_cast<float>(rate));
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] =
          0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / static_cast<float>(rate));
  auto bytes = vorbisenc::EncodeOggVorbis(samples, channels, rate, 0.4f, 7);
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

TEST(OggDecode, DecodesStereoMusicAtItsRateAndLength) {
  const auto bytes = EncodeSine(440.0f, 1.0f, 2, 48000);
  auto clip = engine::AudioClip::Decode("music", bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
  double sum = 0.0;
  const auto& s = clip->samples();
  // Measures the middle half of the samples, which keeps the start and end of the lossy stream out
  // of the level.
  for (size_t i = s.size() / 4; i < s.size() * 3 / 4; ++i) sum += static_cast<double>(s[i]) * s[i];
  const double rms = std::sqrt(sum / static_cast<double>(s.size() / 2)) / 32768.0;
  // A sine's RMS is its peak divided by the square root of 2, so a peak of 0.5 gives about 0.354.
  // The tolerance of 0.05 allows for lossy coding.
  EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
}

TEST(OggDecode, TruncatedStreamGivesWhatCouldBeReadOrNothing) {
  auto bytes = EncodeSine(440.0f, 0.5f, 1, 44100);
  // Cut in the middle of the headers: nothing usable.
  std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 60);
  EXPECT_FALSE(engine::AudioClip::Decode("cut", head));
  // Cut in the audio: the part before the cut.
  bytes.resize(bytes.size() / 2);
  auto clip = engine::AudioClip::Decode("half", bytes);
  // Either result is accepted: no clip, or one shorter than the 0.5 s that was encoded.
  if (clip) {
    EXPECT_LT(clip->length(), 0.5f);
  }
}

}  // namespace
