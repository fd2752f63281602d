#pragma once
// A sound held in memory as 16-bit PCM, decoded once from WAV or Ogg Vorbis. Clips are shared
// (std::shared_ptr) by the sources that play them; the audio device uploads each clip once.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Interleaved 16-bit samples, `channels` 1 or 2.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int frequency);
  // Decodes a RIFF WAVE (PCM 8/16/24/32-bit or 32-bit float) or an Ogg Vorbis stream.
  // Bad data gives none and a line in the log naming the clip.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes);
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  const std::vector<int16_t>& samples() const { return samples_; }

  // Unique per clip ever made, so the device can key its buffers without keeping the clip alive.
  uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);
  std::string name_;
  std::vector<int16_t> samples_;
  int channels_ = 1;
  int frequency_ = 44100;
  uint64_t serial_ = 0;
};

}  // namespace engine
