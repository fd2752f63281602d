/*
 * Makes mono sine clips in memory and measures the level of interleaved stereo output, so audio
 * tests need no sound files.
 */
#pragma once
// Tones and level measurements shared by the audio tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

// The frame count is cut down to a whole number: 0.1 s at 44100 Hz is about 4410 samples.
// Amplitude is a fraction of full scale and must stay within 1 to fit int16.
inline std::shared_ptr<engine::AudioClip> Tone(float hz, float seconds, int rate = 44100, float amplitude = 0.5f) {
  const size_t n = static_cast<size_t>(seconds * static_cast<float>(rate));
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<int16_t>(amplitude * 32767.0f *
                                std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return engine::AudioClip::FromSamples("tone", std::move(s), 1, rate);
}

struct StereoLevel {
  double left = 0.0;
  double right = 0.0;
};

// Root mean square per channel, left at even indices and right at odd ones. Needs at least one
// frame, since it divides by the frame count.
inline StereoLevel Rms(const std::vector<float>& interleaved) {
  StereoLevel l;
  const size_t frames = interleaved.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    l.left += static_cast<double>(interleaved[2 * i]) * interleaved[2 * i];
    l.right += static_cast<double>(interleaved[2 * i + 1]) * interleaved[2 * i + 1];
  }
  l.left = std::sqrt(l.left / static_cast<double>(frames));
  l.right = std::sqrt(l.right / static_cast<double>(frames));
  return l;
}

}  // namespace audiotest
