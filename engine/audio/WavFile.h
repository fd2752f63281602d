#pragma once
// RIFF WAVE reading and writing. The reader walks chunks defensively: sizes are checked
// against the data actually present, so a truncated or hostile file gives an error, not a read
// past the end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::wav {

struct Pcm {
  std::vector<int16_t> samples;  // interleaved
  int channels = 1;
  int frequency = 44100;
};

// Returns false with `error` set on anything but a well-formed PCM or float file.
bool Parse(std::span<const uint8_t> bytes, Pcm& out, std::string& error);
std::vector<uint8_t> Encode16(std::span<const int16_t> samples, int channels, int frequency);
std::vector<uint8_t> EncodeFloat(std::span<const float> samples, int channels, int frequency);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine::wav
