/*
 * Encodes interleaved floats into a complete Ogg Vorbis stream held in memory. Samples go through
 * libvorbis analysis into packets, which libogg gathers into pages that AppendPage copies to the
 * result. The three header packets must go in before any audio.
 */
#include "VorbisEncode.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace vorbisenc {

namespace {
constexpr int kBlockFrames = 4096;

// Copies at once, since the page only points into the stream's own storage.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality,
                                     int serial) {
  std::vector<uint8_t> out;
  // Also protects the division by channels below.
  if (channels < 1) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces the headers out, so audio begins on a fresh page as the format requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  // An incomplete last frame is dropped: 7 stereo samples make 3 frames.
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  for (size_t at = 0;;) {
    // 10000 frames go in as 4096, 4096, 1808 and then 0.
    const size_t n = std::min<size_t>(kBlockFrames, frames - at);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = interleaved[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      at += n;
    }
    // Zero frames written marks the end of the stream.
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    // One write may complete no block or several, so drain until none is ready.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) AppendPage(out, page);
      }
    }
    // Tested only after draining, because the closing write releases the last blocks.
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  // Reverse order of setup; vi goes last because vd refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace vorbisenc
