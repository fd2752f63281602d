// The orb, missiles, pod, mine and remote charge.
#include <cmath>
#include <numbers>

#include "Sounds.h"

namespace soundgen {
namespace {

// One full turn in radians; kTau * hz * t is the phase, at time t in seconds, of a modulation
// running at hz.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// The recipes below pass these levels plus a small offset to Loudness, so changing one shifts each
// sound built on it and keeps the differences between them.
constexpr float kHitLevel = -16.0f;
constexpr float kShotLevel = -16.0f;

// A blast: a sub thump under filtered noise with a falling cut-off and a crackling tail.
Buffer Blast(Rng& r, float len, float thumpHz, float bright, float tailTau, float wet) {
  // The pitch falls from 2.2 to 0.55 times thumpHz in a quarter of a second, so 60 Hz starts at
  // 132 Hz and ends at 33 Hz.
  Buffer thump = Sine(len, Glide(thumpHz * 2.2f, thumpHz * 0.55f, 0.25f));
  Envelope(thump, Percussive(0.002f, 0.18f));
  Buffer body = WhiteNoise(len, r);
  Mix(body, BrownNoise(len, r), 1.2f);
  Filter(body, FilterMode::LowPass, Glide(bright, 180.0f, len * 0.6f), 0.8f);
  Envelope(body, Percussive(0.002f, tailTau));
  Buffer crackle = Silence(len);
  for (int i = 0; i < 40; ++i) {
    // The exponent crowds the grains towards the start. With len 0.9 they fall between 0.02 and
    // 0.47 s, and a draw of 0.5 lands at about 0.15 s instead of halfway.
    const float t = 0.02f + len * 0.5f * std::pow(r.Uniform(), 1.8f);
    Buffer g = WhiteNoise(0.012f, r);
    Filter(g, FilterMode::BandPass, Const(r.Range(700.0f, 3500.0f)), 2.5f);
    Envelope(g, Percussive(0.0005f, 0.004f));
    Mix(crackle, g, r.Range(0.2f, 0.7f) * std::exp(-t / (tailTau * 1.5f)), t);
  }
  crackle.resize(Samples(len));
  Buffer out;
  Mix(out, thump, 1.0f);
  Mix(out, body, 1.1f);
  Mix(out, crackle, 0.35f);
  // Clipping comes before the room so that the three layers distort together and the reflections
  // are added afterwards. No level is set here: callers may add more layers and then call
  // Loudness.
  SoftClip(out, 1.8f);
  Room(out, 0.5f, 0.45f, wet, 0.5f);
  Fade(out, 0.0f, 0.1f);
  return out;
}

// All randomness comes from the seed, as in the other recipes, so one seed gives one sound. Values
// are drawn from r in sequence, so adding or moving a draw changes the noise made after it.
Buffer OrbLaunch(uint64_t seed) {
  Rng r(seed);
  const float len = 0.9f;
  // A rising hum with a shimmer: energy gathering, then let go.
  Buffer hum = Fm(len, Glide(180.0f, 520.0f, 0.5f), 2.01f, Glide(3.0f, 0.8f, 0.6f));
  Envelope(hum, Adsr(0.08f, 0.3f, 0.5f, 0.45f, len));
  Buffer shimmer = Sine(len, [](float t) { return 1320.0f + 90.0f * std::sin(kTau * 14.0f * t); });
  Envelope(shimmer, Adsr(0.2f, 0.2f, 0.4f, 0.4f, len));
  Buffer air = PinkNoise(len, r);
  Filter(air, FilterMode::BandPass, Glide(600.0f, 3200.0f, 0.6f), 1.4f);
  Envelope(air, Adsr(0.05f, 0.3f, 0.3f, 0.4f, len));
  Buffer out;
  Mix(out, hum, 0.8f);
  Mix(out, shimmer, 0.18f);
  Mix(out, air, 0.4f);
  Room(out, 0.45f, 0.3f, 0.25f, 0.4f);
  Fade(out, 0.005f, 0.12f);
  Loudness(out, kShotLevel - 1.0f);
  return out;
}

Buffer OrbFizz(uint64_t seed) {
  Rng r(seed);
  const float len = 0.7f;
  Buffer sparks = Silence(len);
  for (int i = 0; i < 70; ++i) {
    // The sparks start within the first 0.4 s, and by then the factor exp(-t / 0.15) is down to
    // about 0.07, so the fizz dies out well inside the 0.7 s buffer.
    const float t = 0.4f * std::pow(r.Uniform(), 1.5f);
    Buffer g = WhiteNoise(0.008f, r);
    Filter(g, FilterMode::BandPass, Const(r.Range(2500.0f, 7000.0f)), 3.0f);
    Envelope(g, Percussive(0.0003f, 0.003f));
    Mix(sparks, g, r.Range(0.3f, 1.0f) * std::exp(-t / 0.15f), t);
  }
  sparks.resize(Samples(len));
  Buffer drop = Sine(len, Glide(900.0f, 120.0f, 0.35f));
  Envelope(drop, Percussive(0.002f, 0.09f));
  Buffer out;
  Mix(out, sparks, 1.0f);
  Mix(out, drop, 0.5f);
  Room(out, 0.3f, 0.4f, 0.2f, 0.3f);
  Fade(out, 0.0f, 0.08f);
  Loudness(out, kHitLevel - 2.0f);
  return out;
}

// The three table entries that use this differ only by seed, which picks the noise, the thump
// pitch and the brightness.
Buffer MissileHit(uint64_t seed) {
  Rng r(seed);
  Buffer out = Blast(r, 0.9f, r.Range(55.0f, 70.0f), r.Range(4500.0f, 6000.0f), 0.11f, 0.18f);
  Loudness(out, kHitLevel);
  return out;
}

Buffer PodOpen(uint64_t seed) {
  Rng r(seed);
  // A latch, a pneumatic hiss, then a quick run of launches.
  Buffer latch = Square(0.05f, Const(r.Range(380.0f, 440.0f)));
  Filter(latch, FilterMode::LowPass, Const(1800.0f), 1.2f);
  Envelope(latch, Percussive(0.0005f, 0.012f));
  Buffer hiss = WhiteNoise(0.35f, r);
  Filter(hiss, FilterMode::HighPass, Glide(5000.0f, 1500.0f, 0.3f), 0.8f);
  Envelope(hiss, Percussive(0.005f, 0.1f));
  Buffer out;
  Mix(out, latch, 0.9f);
  Mix(out, hiss, 0.6f, 0.03f);
  for (int i = 0; i < 8; ++i) {
    Buffer w = WhiteNoise(0.25f, r);
    Filter(w, FilterMode::BandPass, Glide(700.0f, 2600.0f, 0.2f), 1.1f);
    Envelope(w, Percussive(0.002f, 0.06f));
    // Launch i starts at 0.12 + 0.055 * i seconds plus up to 0.015 s of jitter. The jitter is
    // shorter than the step, so the order holds, and the last one starts by 0.52 s.
    Mix(out, w, 0.55f, 0.12f + 0.055f * static_cast<float>(i) + r.Range(0.0f, 0.015f));
  }
  Room(out, 0.4f, 0.4f, 0.22f, 0.3f);
  Fade(out, 0.0f, 0.12f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer MineArm(uint64_t seed) {
  Rng r(seed);
  const float len = 0.5f;
  // Two rising beeps and a click: armed.
  Buffer out = Silence(len);
  for (int i = 0; i < 2; ++i) {
    Buffer b = Sine(0.09f, Const(i == 0 ? 880.0f : 1320.0f));
    Mix(b, Square(0.09f, Const(i == 0 ? 880.0f : 1320.0f)), 0.08f);
    Envelope(b, Adsr(0.004f, 0.02f, 0.6f, 0.03f, 0.09f));
    // The beeps start at 0 and 0.11 s and last 0.09 s, which leaves a gap of 0.02 s. The click at
    // 0.26 s falls clear of the second beep, which ends at 0.20 s.
    Mix(out, b, 0.7f, 0.11f * static_cast<float>(i));
  }
  Buffer click = WhiteNoise(0.02f, r);
  OnePoleHighPass(click, 2500.0f);
  Envelope(click, Percussive(0.0003f, 0.003f));
  Mix(out, click, 0.5f, 0.26f);
  Room(out, 0.25f, 0.5f, 0.15f, 0.2f);
  Fade(out, 0.0f, 0.05f);
  Loudness(out, kShotLevel - 3.0f);
  return out;
}

Buffer MineExplode(uint64_t seed) {
  Rng r(seed);
  Buffer out = Blast(r, 1.6f, r.Range(38.0f, 46.0f), 5200.0f, 0.2f, 0.28f);
  // The pulse: a falling electric zap over the blast.
  Buffer zap = Fm(0.5f, Glide(1800.0f, 220.0f, 0.3f), 3.0f, Glide(6.0f, 0.5f, 0.3f));
  Envelope(zap, Percussive(0.002f, 0.1f));
  // Mixed in after Blast has applied its room, so the zap stays dry. The level is set afterwards
  // so that it takes the zap into account.
  Mix(out, zap, 0.22f);
  Loudness(out, kHitLevel + 0.5f);
  return out;
}

Buffer ChargePlace(uint64_t seed) {
  Rng r(seed);
  const float len = 0.35f;
  // A magnetic clamp: a thud and a metallic ring.
  Buffer thud = Sine(len, Glide(190.0f, 80.0f, 0.06f));
  Envelope(thud, Percussive(0.001f, 0.03f));
  Buffer ring = Fm(len, Const(r.Range(1650.0f, 1750.0f)), 1.41f, Glide(2.0f, 0.2f, 0.2f));
  Envelope(ring, Percussive(0.001f, 0.07f));
  Buffer tick = WhiteNoise(0.015f, r);
  OnePoleHighPass(tick, 3000.0f);
  Envelope(tick, Percussive(0.0003f, 0.002f));
  Buffer out;
  Mix(out, thud, 1.0f);
  Mix(out, ring, 0.25f);
  Mix(out, tick, 0.4f);
  Room(out, 0.2f, 0.5f, 0.12f, 0.2f);
  Fade(out, 0.0f, 0.05f);
  Loudness(out, kShotLevel - 3.0f);
  return out;
}

Buffer ChargeExplode(uint64_t seed) {
  Rng r(seed);
  Buffer out = Blast(r, 2.2f, r.Range(30.0f, 36.0f), 6500.0f, 0.32f, 0.35f);
  Loudness(out, kHitLevel + 1.5f);
  return out;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Being a function-local static, it is ready whenever AllSounds asks for it, whatever order the
// files are initialised in.
const std::vector<SoundRecipe>& ProjectileSounds() {
  static const std::vector<SoundRecipe> sounds = {
      {"orb_launch", OrbLaunch, 2101},         {"orb_fizz", OrbFizz, 2201},
      {"missile_hit_1", MissileHit, 2301},     {"missile_hit_2", MissileHit, 2302},
      {"missile_hit_3", MissileHit, 2303},     {"pod_open", PodOpen, 2401},
      {"mine_arm", MineArm, 2501},             {"mine_explode_1", MineExplode, 2601},
      {"mine_explode_2", MineExplode, 2602},   {"charge_place", ChargePlace, 2701},
      {"charge_explode_1", ChargeExplode, 2801}, {"charge_explode_2", ChargeExplode, 2802},
  };
  return sounds;
}

}  // namespace soundgen
