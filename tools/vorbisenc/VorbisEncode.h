#pragma once
// Float samples to an Ogg Vorbis stream in memory, for the music generator and for tests and
// seed corpora that need real Ogg files. The same samples, settings and serial number give
// the same bytes on every run.
#include <cstdint>
#include <vector>

namespace vorbisenc {

// `interleaved` holds `channels` samples per frame in [-1, 1]. Empty when the encoder refuses
// the settings.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality,
                                     int serial);

}  // namespace vorbisenc
