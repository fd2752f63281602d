// Ogg Vorbis decoding, against a stream encoded here with libvorbisenc.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

std::vector<uint8_t> EncodeSine(float hz, float seconds, int channels, int rate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  std::vector<uint8_t> out;
  ogg_page og;
  ogg_packet op;
  auto flush = [&](bool all) {
    while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    }
  };
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  flush(true);
  const int frames = static_cast<int>(seconds * static_cast<float>(rate));
  const int chunk = 1024;
  for (int at = 0;; at += chunk) {
    const int n = std::min(chunk, frames - at);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(at + i) / rate);
    }
    vorbis_analysis_wrote(&vd, n > 0 ? n : 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flush(false);
      }
    }
    if (n <= 0) break;
  }
  flush(true);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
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
  for (size_t i = s.size() / 4; i < s.size() * 3 / 4; ++i) sum += static_cast<double>(s[i]) * s[i];
  const double rms = std::sqrt(sum / static_cast<double>(s.size() / 2)) / 32768.0;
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
  if (clip) {
    EXPECT_LT(clip->length(), 0.5f);
  }
}

}  // namespace
