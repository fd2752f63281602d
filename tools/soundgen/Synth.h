#pragma once
// Small synthesis kit for the sound generator: seeded noise, oscillators, filters with moving
// cut-offs, envelopes, a short room and loudness matching. Everything is a pure function of
// its inputs and seeds, so the generated files are identical on every build.
#include <cstdint>
#include <functional>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

// Deterministic generator (PCG32).
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint32_t Next();
  float Uniform();                 // [0, 1)
  float Range(float lo, float hi);  // [lo, hi)
  float Bipolar() { return Range(-1.0f, 1.0f); }

 private:
  uint64_t state_;
};

Buffer Silence(float seconds);
size_t Samples(float seconds);
float Seconds(size_t index);

// A value that changes over time: evaluated at t seconds.
using Curve = std::function<float(float t)>;
Curve Const(float v);
// Exponential glide from a to b over `seconds`, then holding b.
Curve Glide(float a, float b, float seconds);
// Linear ramp.
Curve Ramp(float a, float b, float seconds);

// Oscillators with a frequency curve (phase is integrated, so glides are smooth).
Buffer Sine(float seconds, const Curve& hz, float phase = 0.0f);
Buffer Saw(float seconds, const Curve& hz, float phase = 0.0f);    // band-limited (polyBLEP)
Buffer Square(float seconds, const Curve& hz, float phase = 0.0f);  // band-limited (polyBLEP)
// Two-operator FM: carrier at hz, modulator at hz × ratio, modulation index over time.
Buffer Fm(float seconds, const Curve& hz, float ratio, const Curve& index);

Buffer WhiteNoise(float seconds, Rng& rng);
Buffer PinkNoise(float seconds, Rng& rng);
Buffer BrownNoise(float seconds, Rng& rng);

// State-variable filter (Chamberlin, oversampled twice) with cut-off and resonance curves.
enum class FilterMode { LowPass, HighPass, BandPass };
void Filter(Buffer& b, FilterMode mode, const Curve& cutoffHz, float q = 0.707f);
void OnePoleLowPass(Buffer& b, float cutoffHz);
void OnePoleHighPass(Buffer& b, float cutoffHz);

// Envelopes multiply in place.
void Envelope(Buffer& b, const Curve& gain);
Curve Adsr(float attack, float decay, float sustain, float release, float total);
// Linear attack, then exponential decay with the given time constant.
Curve Percussive(float attack, float decayTau);

void Gain(Buffer& b, float g);
void SoftClip(Buffer& b, float drive);
// Adds `src` into `dst` starting at `offsetSeconds`, scaled; dst grows when needed.
void Mix(Buffer& dst, const Buffer& src, float gain = 1.0f, float offsetSeconds = 0.0f);
// A small, dark room (parallel combs into all-passes), mixed in at `wet`.
void Room(Buffer& b, float size, float damping, float wet, float tailSeconds);
// Short fades at both ends so nothing clicks.
void Fade(Buffer& b, float inSeconds, float outSeconds);
// Makes `b` loop seamlessly at `loopSeconds` by cross-fading its tail over its head; `b` must be
// at least loopSeconds + fadeSeconds long.
void MakeLoop(Buffer& b, float loopSeconds, float fadeSeconds);
// Scales so the loudest 50 ms window (bass weighted down) sits at `rmsDb` dBFS, then rounds
// off peaks below -1 dBFS.
void Loudness(Buffer& b, float rmsDb);
// Cuts the tail after the last 10 ms window louder than `thresholdDb`, fading out over `fadeSeconds`.
void Trim(Buffer& b, float thresholdDb, float fadeSeconds);
float Peak(const Buffer& b);
float LoudestWindowRms(const Buffer& b);

}  // namespace soundgen
