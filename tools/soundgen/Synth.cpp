/*
 * Builds mono sample buffers at kRate and shapes them. Generators such as Oscillate, Fm and the
 * noise functions return a new buffer, and the processing functions then change a buffer in place,
 * some of them changing its length. Curves are evaluated at the time of a sample, counted from the
 * start of the buffer they are applied to. Randomness comes only from the Rng passed in by
 * reference, so the order of noise calls decides the samples as much as the seed does.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / static_cast<float>(kRate);

// Rounds off the jump at the phase wrap over one step on either side; t is the phase in [0, 1) and
// dt its step. At t = 0 it returns -1, which moves a saw's -1 to 0, the middle of its jump. With
// dt = 0 neither branch is taken, so nothing divides by zero.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

template <class F>
Buffer Oscillate(float seconds, const Curve& hz, float phase, F&& shape) {
  Buffer b(Samples(seconds));
  // Brings any start phase into [0, 1); -0.25 becomes 0.75.
  float p = phase - std::floor(phase);
  for (size_t i = 0; i < b.size(); ++i) {
    // Below half a cycle per sample, one subtraction is enough to wrap the phase, and PolyBlep's
    // two zones cannot overlap.
    const float dt = std::clamp(hz(Seconds(i)) * kDt, 0.0f, 0.49f);
    b[i] = shape(p, dt);
    p += dt;
    if (p >= 1.0f) p -= 1.0f;
  }
  return b;
}
}  // namespace

Rng::Rng(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) { Next(); }

uint32_t Rng::Next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ull + 1442695040888963407ull;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by rot. The mask turns a shift by 32, undefined when rot is 0, into a shift by
  // 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// 24 bits fit a float exactly, so the largest result stays just under 1 instead of rounding up to
// it.
float Rng::Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

// Fractions of a sample are dropped and negative times give 0.
size_t Samples(float seconds) { return static_cast<size_t>(std::max(seconds, 0.0f) * static_cast<float>(kRate)); }
float Seconds(size_t index) { return static_cast<float>(index) * kDt; }
Buffer Silence(float seconds) { return Buffer(Samples(seconds), 0.0f); }

Curve Const(float v) {
  return [v](float) { return v; };
}
// Equal times give equal ratios: from 800 to 200 the midpoint is 400, not 500. Both ends must be
// non-zero and of the same sign. With seconds at 0 the early return gives b before any division.
Curve Glide(float a, float b, float seconds) {
  return [a, b, seconds](float t) {
    if (t >= seconds) return b;
    return a * std::pow(b / a, t / seconds);
  };
}
Curve Ramp(float a, float b, float seconds) {
  return [a, b, seconds](float t) { return t >= seconds ? b : a + (b - a) * (t / seconds); };
}

Buffer Sine(float seconds, const Curve& hz, float phase) {
  return Oscillate(seconds, hz, phase, [](float p, float) { return std::sin(2.0f * kPi * p); });
}
Buffer Saw(float seconds, const Curve& hz, float phase) {
  return Oscillate(seconds, hz, phase, [](float p, float dt) { return 2.0f * p - 1.0f - PolyBlep(p, dt); });
}
Buffer Square(float seconds, const Curve& hz, float phase) {
  return Oscillate(seconds, hz, phase, [](float p, float dt) {
    float v = p < 0.5f ? 1.0f : -1.0f;
    v += PolyBlep(p, dt);
    // The falling edge sits at half a cycle; shifting the phase by 0.5 puts it at q's wrap, where
    // PolyBlep can smooth it with the opposite sign.
    float q = p + 0.5f;
    if (q >= 1.0f) q -= 1.0f;
    v -= PolyBlep(q, dt);
    return v;
  });
}

Buffer Fm(float seconds, const Curve& hz, float ratio, const Curve& index) {
  Buffer b(Samples(seconds));
  float pc = 0.0f, pm = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = Seconds(i);
    const float f = hz(t);
    const float mod = std::sin(2.0f * kPi * pm) * index(t);
    b[i] = std::sin(2.0f * kPi * pc + mod);
    pc += f * kDt;
    pm += f * ratio * kDt;
    // floor rather than one subtraction, because a high ratio can move the modulator more than a
    // full cycle per sample.
    pc -= std::floor(pc);
    pm -= std::floor(pm);
  }
  return b;
}

Buffer WhiteNoise(float seconds, Rng& rng) {
  Buffer b(Samples(seconds));
  for (float& v : b) v = rng.Bipolar();
  return b;
}

Buffer PinkNoise(float seconds, Rng& rng) {
  // Paul Kellet's economy filter over white noise.
  Buffer b(Samples(seconds));
  float b0 = 0, b1 = 0, b2 = 0;
  for (float& v : b) {
    const float w = rng.Bipolar();
    b0 = 0.99765f * b0 + w * 0.0990460f;
    b1 = 0.96300f * b1 + w * 0.2965164f;
    b2 = 0.57000f * b2 + w * 1.0526913f;
    v = (b0 + b1 + b2 + w * 0.1848f) * 0.25f;
  }
  return b;
}

Buffer BrownNoise(float seconds, Rng& rng) {
  Buffer b(Samples(seconds));
  float y = 0.0f;
  for (float& v : b) {
    // The factor 0.998 leaks the sum back towards zero, which bounds y below 10 however long the
    // walk runs.
    y = (y + 0.02f * rng.Bipolar()) * 0.998f;
    v = y * 3.5f;
  }
  // A random walk wanders far below hearing; that drift would only eat headroom.
  OnePoleHighPass(b, 30.0f);
  return b;
}

void Filter(Buffer& b, FilterMode mode, const Curve& cutoffHz, float q) {
  // Topology-preserving state-variable filter: stable however fast the cut-off moves.
  float ic1 = 0.0f, ic2 = 0.0f;
  const float k = 1.0f / std::max(q, 0.05f);
  float a1 = 0, a2 = 0, a3 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    // Coefficients are renewed every 16 samples to save the curve call and tan; sample 0 passes
    // the test, so they are set before first use. The upper clamp keeps tan short of its pole at
    // half the sample rate.
    if ((i & 15) == 0) {
      const float fc = std::clamp(cutoffHz(Seconds(i)), 10.0f, 0.45f * static_cast<float>(kRate));
      const float g = std::tan(kPi * fc * kDt);
      a1 = 1.0f / (1.0f + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
    }
    const float v0 = b[i];
    const float v3 = v0 - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    switch (mode) {
      case FilterMode::LowPass: b[i] = v2; break;
      // The band output is not normalised: its gain at the cut-off is q.
      case FilterMode::BandPass: b[i] = v1; break;
      case FilterMode::HighPass: b[i] = v0 - k * v1 - v2; break;
    }
  }
}

void OnePoleLowPass(Buffer& b, float cutoffHz) {
  const float a = std::exp(-2.0f * kPi * cutoffHz * kDt);
  float y = 0.0f;
  for (float& v : b) {
    y = v * (1.0f - a) + y * a;
    v = y;
  }
}

void OnePoleHighPass(Buffer& b, float cutoffHz) {
  const float a = std::exp(-2.0f * kPi * cutoffHz * kDt);
  float y = 0.0f;
  for (float& v : b) {
    y = v * (1.0f - a) + y * a;
    v -= y;
  }
}

void Envelope(Buffer& b, const Curve& gain) {
  for (size_t i = 0; i < b.size(); ++i) b[i] *= gain(Seconds(i));
}

// Attack plus decay must end by total - release, or the level jumps, since the release falls from
// the sustain level. Adsr(0.1, 0.1, 0.5, 0.2, 1) gives 0.75 at 0.15 s and 0.25 at 0.9 s. Stages of
// zero length are skipped without dividing.
Curve Adsr(float attack, float decay, float sustain, float release, float total) {
  return [=](float t) {
    if (t < attack) return t / attack;
    if (t < attack + decay) return 1.0f + (sustain - 1.0f) * ((t - attack) / decay);
    const float releaseStart = total - release;
    if (t < releaseStart) return sustain;
    if (t >= total) return 0.0f;
    return sustain * (1.0f - (t - releaseStart) / release);
  };
}

Curve Percussive(float attack, float decayTau) {
  return [=](float t) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decayTau);
  };
}

void Gain(Buffer& b, float g) {
  for (float& v : b) v *= g;
}

void SoftClip(Buffer& b, float drive) {
  // Makes an input of 1 come out as 1; with drive 2, 0.5 becomes about 0.79. Drive must not be 0.
  const float norm = 1.0f / std::tanh(drive);
  for (float& v : b) v = std::tanh(v * drive) * norm;
}

void Mix(Buffer& dst, const Buffer& src, float gain, float offsetSeconds) {
  const size_t at = Samples(offsetSeconds);
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void Room(Buffer& b, float size, float damping, float wet, float tailSeconds) {
  const size_t n = b.size() + Samples(tailSeconds);
  Buffer dry = b;
  dry.resize(n, 0.0f);
  Buffer out(n, 0.0f);
  const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491};
  // A size of 1 gives 0.98; feedback has to stay under 1 or the combs would grow instead of dying
  // away. Size 0.5 gives 0.84 and shortens the 1116 comb to 1004 samples.
  const float feedback = 0.7f + 0.28f * size;
  for (int len : combs) {
    const size_t l = static_cast<size_t>(static_cast<float>(len) * (0.6f + 0.6f * size));
    Buffer line(l, 0.0f);
    size_t pos = 0;
    float store = 0.0f;
    for (size_t i = 0; i < n; ++i) {
      const float y = line[pos];
      // A low-pass inside the loop, so high frequencies fade faster with each pass.
      store = y * (1.0f - damping) + store * damping;
      line[pos] = dry[i] + store * feedback;
      out[i] += y;
      if (++pos == l) pos = 0;
    }
  }
  // These run in series over the combs' sum, each rewriting out, to blur the separate echoes.
  for (int len : {556, 441, 341}) {
    const size_t l = static_cast<size_t>(len);
    Buffer line(l, 0.0f);
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
      const float buffered = line[pos];
      const float y = -out[i] + buffered;
      line[pos] = out[i] + buffered * 0.5f;
      out[i] = y;
      if (++pos == l) pos = 0;
    }
  }
  const float wetGain = wet / 6.0f;
  for (size_t i = 0; i < n; ++i) dry[i] = dry[i] * (1.0f - wet * 0.5f) + out[i] * wetGain;
  b = std::move(dry);
}

void Fade(Buffer& b, float inSeconds, float outSeconds) {
  const size_t fi = std::min(Samples(inSeconds), b.size());
  const size_t fo = std::min(Samples(outSeconds), b.size());
  for (size_t i = 0; i < fi; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fi);
  for (size_t i = 0; i < fo; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

// out[0] equals b[l], the sample that followed out's last one, so the wrap continues the original
// signal. The fade must not exceed the loop, as it writes x samples into a buffer of l.
void MakeLoop(Buffer& b, float loopSeconds, float fadeSeconds) {
  const size_t l = Samples(loopSeconds);
  const size_t x = Samples(fadeSeconds);
  if (b.size() < l + x) b.resize(l + x, 0.0f);
  Buffer out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(l));
  for (size_t i = 0; i < x; ++i) {
    // Equal power, since the joined parts are not correlated.
    const float t = static_cast<float>(i) / static_cast<float>(x);
    out[i] = b[i] * std::sin(0.5f * kPi * t) + b[l + i] * std::cos(0.5f * kPi * t);
  }
  b = std::move(out);
}

void Trim(Buffer& b, float thresholdDb, float fadeSeconds) {
  const size_t w = Samples(0.01f);
  const float threshold = std::pow(10.0f, thresholdDb / 20.0f);
  size_t end = 0;
  for (size_t start = 0; start < b.size(); start += w) {
    const size_t stop = std::min(start + w, b.size());
    double sum = 0.0;
    for (size_t i = start; i < stop; ++i) sum += static_cast<double>(b[i]) * b[i];
    // A later loud window overwrites end, so quiet gaps before it survive. If none is loud, only
    // the fade's length is kept.
    if (std::sqrt(sum / static_cast<double>(stop - start)) > threshold) end = stop;
  }
  end = std::min(b.size(), end + Samples(fadeSeconds));
  b.resize(end);
  Fade(b, 0.0f, fadeSeconds);
}

float Peak(const Buffer& b) {
  float p = 0.0f;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}

float LoudestWindowRms(const Buffer& b) {
  const size_t w = Samples(0.05f);
  float best = 0.0f;
  // Windows overlap by half. The start == 0 case lets a buffer shorter than one window be measured
  // whole.
  for (size_t start = 0; start + w <= b.size() || start == 0; start += w / 2) {
    const size_t end = std::min(start + w, b.size());
    double sum = 0.0;
    for (size_t i = start; i < end; ++i) sum += static_cast<double>(b[i]) * b[i];
    if (end > start) best = std::max(best, static_cast<float>(std::sqrt(sum / static_cast<double>(end - start))));
    if (end == b.size()) break;
  }
  return best;
}

void Loudness(Buffer& b, float rmsDb) {
  // Measured through a gentle high-pass: the ear makes little of deep bass, so a thump must
  // carry more energy than a zap to sound as loud.
  Buffer weighted = b;
  OnePoleHighPass(weighted, 200.0f);
  const float rms = LoudestWindowRms(weighted);
  // Silence is left as it is, which also avoids dividing by zero.
  if (rms <= 0.0f) return;
  Gain(b, std::pow(10.0f, rmsDb / 20.0f) / rms);
  // Peaks over -1 dBFS are rounded off rather than clipped.
  const float ceiling = 0.891f;
  for (float& v : b)
    if (std::fabs(v) > 0.6f * ceiling) {
      // Below 0.6 of the ceiling samples pass unchanged; above, tanh starts with slope 1, so there
      // is no kink, and flattens towards the ceiling. A sample at 0.891 ends near 0.806.
      const float s = v < 0.0f ? -1.0f : 1.0f;
      const float over = (std::fabs(v) - 0.6f * ceiling) / (0.4f * ceiling);
      v = s * (0.6f * ceiling + 0.4f * ceiling * std::tanh(over));
    }
}

}  // namespace soundgen
