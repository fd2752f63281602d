/*
 * Synthesises the game's sound effects as sample buffers and lists them by name, recipe function
 * and seed. A recipe seeds its own generator, shapes noise and oscillator layers with filters and
 * envelopes, mixes them, and sets the loudness as its last step. Grains and Explosion are shared
 * building blocks that draw from the caller's generator, so the order of calls decides which
 * random values each layer gets. One-shots end in a fade; loops instead join their ends, through
 * Period for periodic tones and MakeLoop for noise. AllSounds appends the projectile recipes to
 * its own, so callers need just one table.
 */
#include "Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr float kUiLevel = -19.0f;

// Takes pointers because an initializer_list of buffers would copy each one. The parts all start
// at time zero, and an empty list gives an empty buffer.
Buffer Sum(std::initializer_list<std::pair<const Buffer*, float>> parts) {
  Buffer out;
  for (const auto& [b, g] : parts) Mix(out, *b, g);
  return out;
}

// Short noise grains through band-passes, scattered over [start, start + spread] with density
// thinning out as time goes on: the crackle of rubble and the fizz of sparks.
Buffer Grains(Rng& r, float length, int count, float start, float spread, float loHz, float hiHz, float q,
              float decayTau) {
  Buffer out = Silence(length);
  for (int i = 0; i < count; ++i) {
    // The exponent pulls grains towards the start: with start 0 and spread 0.2, a draw of 0.5
    // gives 0.5^1.7 = 0.31, which is about 0.06 s and not 0.1 s.
    const float t = start + spread * std::pow(r.Uniform(), 1.7f);
    const float dur = r.Range(0.003f, 0.014f);
    // The extra 0.01 s leaves room for the decay. The longest grain has a decay time of 0.0049 s
    // in a buffer of 0.024 s, nearly five decay times, so its end is too quiet to click.
    Buffer g = WhiteNoise(dur + 0.01f, r);
    Filter(g, FilterMode::BandPass, Const(r.Range(loHz, hiHz)), q);
    Envelope(g, Percussive(0.0005f, dur * 0.35f));
    // Later grains are quieter as well as rarer. Several loops pass a decayTau of 100 s to keep
    // the level almost flat: exp(-1.8 / 100) is 0.98.
    Mix(out, g, r.Range(0.3f, 1.0f) * std::exp(-(t - start) / decayTau), t);
  }
  // A grain that starts near the end can run past it, so the layer is cut back to the length the
  // caller asked for.
  out.resize(Samples(length));
  return out;
}

// Takes one period out of a signal that repeats every `loopSeconds` once its filters settle.
Buffer Period(const Buffer& b, float startSeconds, float loopSeconds) {
  // The buffer must hold at least startSeconds plus loopSeconds of samples, or the copied range
  // would run past its end.
  const size_t s = Samples(startSeconds);
  return Buffer(b.begin() + static_cast<std::ptrdiff_t>(s),
                b.begin() + static_cast<std::ptrdiff_t>(s + Samples(loopSeconds)));
}

Buffer RockImpact(uint64_t seed) {
  Rng r(seed);
  const float len = 0.6f;
  const float f0 = r.Range(62.0f, 92.0f);
  // With f0 at 80 Hz the thump drops from 160 to 48 Hz in 0.12 s.
  Buffer thump = Sine(len, Glide(f0 * 2.0f, f0 * 0.6f, 0.12f));
  Envelope(thump, Percussive(0.002f, r.Range(0.06f, 0.09f)));
  Buffer body = BrownNoise(len, r);
  Mix(body, WhiteNoise(len, r), 0.25f);
  Filter(body, FilterMode::LowPass, Glide(r.Range(2600.0f, 4200.0f), 220.0f, 0.25f), 0.9f);
  Envelope(body, Percussive(0.001f, r.Range(0.05f, 0.085f)));
  // The remainder gives 0 to 11, so an impact has between 10 and 21 grains depending on the seed.
  Buffer grit = Grains(r, len, 10 + static_cast<int>(r.Next() % 12), 0.004f, 0.22f, 1200.0f, 4200.0f, 2.0f, 0.09f);
  Buffer out = Sum({{&thump, 0.9f}, {&body, 1.1f}, {&grit, 0.35f}});
  SoftClip(out, 1.6f);
  Room(out, 0.3f, 0.5f, 0.18f, 0.2f);
  Fade(out, 0.0f, 0.06f);
  Loudness(out, kHitLevel);
  return out;
}

Buffer RockCrunch(uint64_t seed) {
  Rng r(seed);
  const float len = 0.85f;
  Buffer hit = WhiteNoise(0.06f, r);
  Filter(hit, FilterMode::LowPass, Const(r.Range(1400.0f, 2200.0f)), 0.8f);
  Envelope(hit, Percussive(0.001f, 0.02f));
  Buffer rumble = BrownNoise(len, r);
  Filter(rumble, FilterMode::LowPass, Glide(600.0f, 200.0f, 0.5f), 0.8f);
  Envelope(rumble, Percussive(0.006f, r.Range(0.18f, 0.26f)));
  // 55 to 84 grains over 0.6 s, against at most 21 over 0.22 s in RockImpact, so this one is heard
  // as breaking up more than as a single blow.
  Buffer crackle = Grains(r, len, 55 + static_cast<int>(r.Next() % 30), 0.01f, 0.6f, 450.0f, 3000.0f, 3.0f, 0.28f);
  Buffer out = Sum({{&hit, 0.8f}, {&rumble, 1.0f}, {&crackle, 0.55f}});
  SoftClip(out, 1.4f);
  Room(out, 0.35f, 0.5f, 0.2f, 0.25f);
  Fade(out, 0.0f, 0.08f);
  Loudness(out, kHitLevel - 1.0f);
  return out;
}

// The blast that the larger effects build on. bodyTau sets the decay of both the body and the sub,
// sweepSeconds how fast the body darkens, and crackles is truncated to a whole number of grains.
// It leaves the loudness unset, because callers add layers first and then set it for the whole
// mix.
Buffer Explosion(Rng& r, float len, float bodyTau, float sweepSeconds, float subHz, float crackles, float room) {
  Buffer crack = WhiteNoise(0.04f, r);
  OnePoleHighPass(crack, 1500.0f);
  Envelope(crack, Percussive(0.0005f, 0.008f));
  Buffer body = BrownNoise(len, r);
  Mix(body, PinkNoise(len, r), 1.2f);
  Filter(body, FilterMode::LowPass, Glide(r.Range(5000.0f, 7000.0f), 130.0f, sweepSeconds), 0.8f);
  // Slow, uneven rolling of the blast.
  Buffer roll = BrownNoise(len, r);
  OnePoleLowPass(roll, 6.0f);
  // The floor keeps the division below defined when the filtered noise is silent.
  const float rollPeak = std::max(Peak(roll), 1e-6f);
  // Dividing by the peak puts the roll between -1 and 1, so the gain moves between 0.4 and 1.0 and
  // never inverts the body. Both buffers are made with the same len, which is what lets one index
  // serve both.
  for (size_t i = 0; i < body.size(); ++i) body[i] *= 0.7f + 0.3f * roll[i] / rollPeak;
  Envelope(body, Percussive(0.004f, bodyTau));
  Buffer sub = Sine(len, Glide(subHz * 2.2f, subHz * 0.8f, sweepSeconds * 0.6f));
  Envelope(sub, Percussive(0.003f, bodyTau * 0.9f));
  Buffer tail = Grains(r, len, static_cast<int>(crackles), 0.08f, len * 0.6f, 700.0f, 2600.0f, 2.5f, len * 0.35f);
  Buffer out = Sum({{&crack, 0.7f}, {&body, 1.0f}, {&sub, 0.9f}, {&tail, 0.25f}});
  SoftClip(out, 2.2f);
  Room(out, room, 0.4f, 0.3f, len * 0.4f);
  Fade(out, 0.0f, 0.2f);
  return out;
}

Buffer ExplosionSmall(uint64_t seed) {
  Rng r(seed);
  Buffer out = Explosion(r, 1.2f, r.Range(0.18f, 0.25f), 0.5f, r.Range(40.0f, 55.0f), 18, 0.5f);
  Loudness(out, kHitLevel + 0.5f);
  return out;
}

Buffer ExplosionLarge(uint64_t seed) {
  Rng r(seed);
  Buffer out = Explosion(r, 2.6f, r.Range(0.5f, 0.65f), 1.3f, r.Range(30.0f, 38.0f), 45, 0.85f);
  // A second, deeper stage just after the first.
  Rng r2(seed * 7 + 3);
  // A separate generator makes this stage independent of how many values the first one drew. Seed
  // 401, for example, gives 2810 here.
  Buffer second = Explosion(r2, 2.0f, 0.45f, 1.0f, 28.0f, 20, 0.8f);
  // No further fade is needed here, since Explosion has already faded the end of each stage.
  Mix(out, second, 0.6f, 0.09f);
  Loudness(out, kHitLevel + 1.5f);
  return out;
}

// A rock bursting: a sharp crack, a short boom and a long spill of gravel.
Buffer AsteroidExplode(uint64_t seed) {
  Rng r(seed);
  Buffer out = Explosion(r, 1.4f, r.Range(0.12f, 0.16f), 0.35f, r.Range(55.0f, 70.0f), 24, 0.45f);
  Buffer gravel = Grains(r, 1.4f, 90, 0.03f, 0.9f, 600.0f, 3800.0f, 2.5f, 0.35f);
  Mix(out, gravel, 0.5f);
  // The gravel was added after the blast's own clipping and fade, so both are applied again to the
  // joint signal.
  SoftClip(out, 1.5f);
  Fade(out, 0.0f, 0.15f);
  Loudness(out, kHitLevel);
  return out;
}

// A shattered planet: a deep, long blast whose rumble rolls on; the large one adds a later,
// deeper stage and more debris.
Buffer VoxelBlast(uint64_t seed, bool large) {
  // The large form is longer, darker and slower to close, and gets a second stage from its own
  // generator 0.35 s in.
  Rng r(seed);
  const float len = large ? 2.8f : 2.2f;
  Buffer out = Explosion(r, len, large ? 0.9f : 0.6f, large ? 1.8f : 1.2f, large ? 24.0f : 32.0f, large ? 70.0f : 40.0f,
                         0.9f);
  if (large) {
    Rng r2(seed * 5 + 1);
    Buffer second = Explosion(r2, 2.3f, 0.7f, 1.2f, 22.0f, 40, 0.8f);
    Mix(out, second, 0.7f, 0.35f);
  }
  // Debris starts once the first hit has passed: from 0.2 s up to 2.16 s in the large form and
  // 1.74 s in the small one.
  Buffer debris = Grains(r, len, large ? 160 : 90, 0.2f, len * 0.7f, 300.0f, 2200.0f, 2.0f, len * 0.4f);
  Mix(out, debris, 0.35f);
  SoftClip(out, 2.0f);
  Fade(out, 0.0f, 0.5f);
  Loudness(out, kHitLevel + (large ? 2.0f : 1.0f));
  return out;
}
// The table stores functions that take just a seed, so these two wrappers fix the size.
Buffer VoxelBlastSmall(uint64_t seed) { return VoxelBlast(seed, false); }
Buffer VoxelBlastLarge(uint64_t seed) { return VoxelBlast(seed, true); }

Buffer MeteorLaunch(uint64_t seed) {
  Rng r(seed);
  const float len = 1.0f;
  // The centre climbs from 250 Hz by a factor of 11.2 to 2800 Hz at 0.55 s, then falls to 0.55 of
  // that, 1540 Hz, at 1 s. The two branches meet at 2800, so changing one constant alone would put
  // a jump in the sweep.
  const Curve centre = [](float t) {
    return t < 0.55f ? 250.0f * std::pow(11.2f, t / 0.55f) : 2800.0f * std::pow(0.55f, (t - 0.55f) / 0.45f);
  };
  Buffer a = PinkNoise(len, r);
  Filter(a, FilterMode::BandPass, centre, 1.8f);
  Buffer b = PinkNoise(len, r);
  Filter(b, FilterMode::BandPass, [&](float t) { return centre(t) * 1.6f; }, 2.2f);
  Buffer whoosh = Sum({{&a, 1.0f}, {&b, 0.6f}});
  // The level peaks at 0.4 s, before the sweep does at 0.55 s, so the whoosh is already fading as
  // it reaches its brightest. By 1 s it is down to exp(-3), about 0.05, and the fade takes out the
  // rest.
  Envelope(whoosh, [](float t) {
    if (t < 0.4f) return std::pow(t / 0.4f, 1.5f);
    return std::exp(-(t - 0.4f) / 0.2f);
  });
  Buffer rumble = BrownNoise(len, r);
  OnePoleLowPass(rumble, 180.0f);
  Envelope(rumble, Percussive(0.05f, 0.25f));
  Buffer out = Sum({{&whoosh, 1.0f}, {&rumble, 0.9f}});
  Fade(out, 0.005f, 0.1f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer EnergyShot(uint64_t seed) {
  Rng r(seed);
  const float len = 0.6f;
  Buffer a = Fm(len, Glide(1100.0f, 280.0f, 0.3f), 1.5f, Glide(5.0f, 0.4f, 0.3f));
  // Slightly detuned from the layer above: the base pitches differ by 11 Hz at the start and 3 Hz
  // at the end, so the beating slows as the shot falls.
  Buffer c = Fm(len, Glide(1111.0f, 283.0f, 0.3f), 1.5f, Glide(4.0f, 0.3f, 0.3f));
  Buffer sub = Sine(len, Glide(550.0f, 140.0f, 0.3f));
  Buffer zap = WhiteNoise(0.03f, r);
  OnePoleHighPass(zap, 3000.0f);
  Envelope(zap, Percussive(0.0005f, 0.008f));
  Envelope(a, Percussive(0.002f, 0.12f));
  Envelope(c, Percussive(0.002f, 0.12f));
  Envelope(sub, Percussive(0.002f, 0.16f));
  Buffer out = Sum({{&a, 0.6f}, {&c, 0.45f}, {&sub, 0.5f}, {&zap, 0.3f}});
  Room(out, 0.35f, 0.3f, 0.22f, 0.3f);
  Fade(out, 0.0f, 0.08f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer LaserShot(uint64_t seed) {
  Rng r(seed);
  const float len = 0.35f;
  Buffer out;
  // The parity of the seed picks the design: 700 in the table gives the square and saw version,
  // 701 the frequency-modulated one. Renumbering a seed can therefore swap the sound, not just
  // vary it.
  if (seed % 2 == 0) {
    Buffer sq = Square(len, Glide(2400.0f, 220.0f, 0.16f));
    Buffer saw = Saw(len, Glide(2430.0f, 224.0f, 0.16f));
    out = Sum({{&sq, 0.5f}, {&saw, 0.5f}});
    Filter(out, FilterMode::LowPass, Glide(9000.0f, 1200.0f, 0.16f), 1.3f);
    Envelope(out, Percussive(0.001f, 0.07f));
  } else {
    out = Fm(len, Glide(1800.0f, 350.0f, 0.12f), 2.0f, Glide(3.0f, 0.5f, 0.15f));
    // Starts and ends at twice the main pitch over the same time, so it stays an octave above
    // throughout.
    Buffer hi = Sine(len, Glide(3600.0f, 700.0f, 0.12f));
    Mix(out, hi, 0.3f);
    Envelope(out, Percussive(0.001f, 0.06f));
  }
  (void)r;
  SoftClip(out, 1.2f);
  Room(out, 0.25f, 0.3f, 0.18f, 0.2f);
  Fade(out, 0.0f, 0.05f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer MissileLaunch(uint64_t seed) {
  Rng r(seed);
  const float len = 1.4f;
  // Shared by the hiss, roar and grit so that they swell and die as one engine; the pop has its
  // own short envelope.
  const Curve shape = Adsr(0.04f, 0.2f, 0.7f, 0.8f, len);
  Buffer pop = WhiteNoise(0.06f, r);
  OnePoleLowPass(pop, 2500.0f);
  Envelope(pop, Percussive(0.001f, 0.015f));
  Buffer hiss = WhiteNoise(len, r);
  Filter(hiss, FilterMode::BandPass, Glide(900.0f, 2400.0f, 1.0f), 0.9f);
  Envelope(hiss, shape);
  // The base pitch sinks from 62 to 48 Hz over the 1.4 s, with a 9 Hz wobble of 3 Hz either way.
  Buffer roar = Saw(len, [](float t) { return 62.0f - 10.0f * t + 3.0f * std::sin(kTau * 9.0f * t); });
  Filter(roar, FilterMode::LowPass, Const(500.0f), 0.9f);
  Envelope(roar, shape);
  Buffer grit = BrownNoise(len, r);
  OnePoleLowPass(grit, 900.0f);
  Envelope(grit, shape);
  Buffer out = Sum({{&pop, 0.8f}, {&hiss, 1.0f}, {&roar, 0.45f}, {&grit, 0.6f}});
  SoftClip(out, 1.6f);
  Room(out, 0.4f, 0.4f, 0.2f, 0.3f);
  Fade(out, 0.0f, 0.15f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer WarpIn(uint64_t seed) {
  Rng r(seed);
  const float len = 1.7f;
  const float peak = 0.9f;
  // The gain is 0.25 halfway to the peak, reaches 1 at 0.9 s, then collapses with a 0.05 s decay
  // to make way for the boom.
  const Curve rise = [peak](float t) {
    const float u = t / peak;  // squared by hand: powf(u, 2) and u * u may differ in the last bit
    return t < peak ? u * u : std::exp(-(t - peak) / 0.05f);
  };
  Buffer riser = Fm(len, Glide(90.0f, 900.0f, peak), 2.01f, Ramp(0.5f, 3.0f, peak));
  Envelope(riser, rise);
  Buffer air = WhiteNoise(len, r);
  Filter(air, FilterMode::HighPass, Glide(300.0f, 5000.0f, peak), 0.8f);
  Envelope(air, rise);
  Buffer boom = Sine(0.7f, Glide(130.0f, 40.0f, 0.3f));
  Envelope(boom, Percussive(0.002f, 0.18f));
  Buffer burst = WhiteNoise(0.3f, r);
  OnePoleLowPass(burst, 3000.0f);
  Envelope(burst, Percussive(0.001f, 0.05f));
  Buffer shimmer;
  // The tones are 2, 3, 4 and 5 times 660 Hz, so they fuse into one bright chord. The weight of
  // 0.25 keeps the sum of the four within the range of a single sine.
  for (float hz : {1320.0f, 1980.0f, 2640.0f, 3300.0f}) {
    Buffer s = Sine(0.8f, [hz](float t) { return hz * (1.0f + 0.004f * std::sin(kTau * 6.0f * t)); });
    Mix(shimmer, s, 0.25f);
  }
  Envelope(shimmer, Percussive(0.005f, 0.22f));
  Buffer out = Sum({{&riser, 0.45f}, {&air, 0.25f}});
  // Boom, burst and shimmer all start at the moment the riser peaks; moving peak moves them
  // together. The longest, the shimmer, lasts 0.8 s and so ends at 1.7 s, exactly len.
  Mix(out, boom, 1.0f, peak);
  Mix(out, burst, 0.5f, peak);
  Mix(out, shimmer, 0.35f, peak);
  Room(out, 0.6f, 0.3f, 0.3f, 0.5f);
  Fade(out, 0.01f, 0.15f);
  Loudness(out, kHitLevel - 1.0f);
  return out;
}

Buffer GatePass(uint64_t seed) {
  Rng r(seed);
  const float len = 1.1f;
  const Curve swell = Adsr(0.12f, 0.2f, 0.6f, 0.55f, len);
  Buffer chord;
  // Roots and fifths over two octaves with no third, which leaves the chord neither major nor
  // minor.
  for (float hz : {196.0f, 293.7f, 392.0f, 587.3f}) {
    Buffer s = Sine(len, Const(hz));
    Mix(chord, s, 0.25f);
  }
  // The tremolo scales the swell by 0.7 to 1.0, twelve times a second.
  Envelope(chord, [&](float t) { return swell(t) * (0.85f + 0.15f * std::sin(kTau * 12.0f * t)); });
  // Rises from 400 to 3000 Hz in 0.5 s and falls to 600 Hz at 1.1 s, the end of the sound. As in
  // MeteorLaunch, the branches must agree where they meet.
  const Curve sweep = [](float t) {
    return t < 0.5f ? 400.0f * std::pow(7.5f, t / 0.5f) : 3000.0f * std::pow(0.2f, (t - 0.5f) / 0.6f);
  };
  Buffer a = PinkNoise(len, r);
  Filter(a, FilterMode::BandPass, sweep, 2.5f);
  Buffer b = PinkNoise(len, r);
  Filter(b, FilterMode::BandPass, [&](float t) { return sweep(t) * 1.6f; }, 2.5f);
  Buffer whoosh = Sum({{&a, 1.0f}, {&b, 0.7f}});
  Envelope(whoosh, Adsr(0.3f, 0.2f, 0.5f, 0.5f, len));
  Buffer out = Sum({{&chord, 0.6f}, {&whoosh, 1.0f}});
  Room(out, 0.6f, 0.4f, 0.3f, 0.5f);
  Fade(out, 0.01f, 0.15f);
  Loudness(out, kShotLevel - 1.0f);
  return out;
}

Buffer ShieldHit(uint64_t seed) {
  Rng r(seed);
  const float len = 0.6f;
  Buffer zap = Fm(len, Const(1250.0f), 1.414f, Glide(6.0f, 0.5f, 0.2f));
  Envelope(zap, Percussive(0.001f, 0.09f));
  Buffer ring = Sine(len, Const(2500.0f));
  Mix(ring, Sine(len, Const(3770.0f)), 0.7f);
  Envelope(ring, Percussive(0.001f, 0.2f));
  Buffer fizz = Grains(r, len, 30, 0.0f, 0.15f, 3500.0f, 9000.0f, 1.2f, 0.08f);
  Buffer thump = Sine(0.15f, Glide(200.0f, 90.0f, 0.05f));
  Envelope(thump, Percussive(0.001f, 0.04f));
  Buffer out = Sum({{&zap, 0.6f}, {&ring, 0.15f}, {&fizz, 0.4f}, {&thump, 0.5f}});
  Room(out, 0.4f, 0.3f, 0.25f, 0.3f);
  Fade(out, 0.0f, 0.08f);
  Loudness(out, kShotLevel);
  return out;
}

// An electromagnetic pulse shorting a ship out: a falling buzz, crackle, and a power-down whine.
Buffer EmpHit(uint64_t seed) {
  Rng r(seed);
  const float len = 1.1f;
  Buffer buzz = Square(len, Glide(220.0f, 55.0f, 0.9f));
  Filter(buzz, FilterMode::LowPass, Const(1800.0f), 0.8f);
  Envelope(buzz, Percussive(0.002f, 0.45f));
  // The grains are spread over 0.8 s, but the decay of 0.05 s sets how long they are heard: one at
  // 0.15 s is already down to 5 percent.
  Buffer crackle = Grains(r, len, 45, 0.0f, 0.8f, 2500.0f, 8000.0f, 2.0f, 0.05f);
  Buffer whine = Sine(len, Glide(1400.0f, 180.0f, 1.0f));
  Envelope(whine, Percussive(0.01f, 0.6f));
  Buffer out = Sum({{&buzz, 0.45f}, {&crackle, 0.5f}, {&whine, 0.2f}});
  Room(out, 0.35f, 0.3f, 0.2f, 0.25f);
  Fade(out, 0.0f, 0.15f);
  Loudness(out, kShotLevel - 1.0f);
  return out;
}

Buffer ShipDestroyed(uint64_t seed) {
  Rng r(seed);
  const float len = 2.2f;
  Buffer out = Explosion(r, len, 0.35f, 0.8f, 45.0f, 30, 0.7f);
  Buffer debris = Silence(len);
  for (int i = 0; i < 9; ++i) {
    Buffer ping = WhiteNoise(0.5f, r);
    // A band this narrow makes noise ring at one pitch, like struck metal. It also lets little
    // energy through, which is why the mix gains below go up to 2.5.
    Filter(ping, FilterMode::BandPass, Const(r.Range(900.0f, 4200.0f)), 28.0f);
    Envelope(ping, Percussive(0.001f, r.Range(0.12f, 0.3f)));
    Mix(debris, ping, r.Range(1.0f, 2.5f), r.Range(0.05f, 0.7f));
  }
  debris.resize(Samples(len));
  Buffer whine = Saw(len, Glide(700.0f, 90.0f, 0.8f));
  OnePoleLowPass(whine, 1800.0f);
  Envelope(whine, Percussive(0.01f, 0.3f));
  Mix(out, debris, 0.5f);
  Mix(out, whine, 0.2f);
  Fade(out, 0.0f, 0.2f);
  Loudness(out, kHitLevel + 1.0f);
  return out;
}

Buffer BeamLoop(uint64_t seed) {
  Rng r(seed);
  // The first half second is rendered just to be thrown away: the filter starts from rest, and its
  // output repeats only after that start has died down.
  const float loop = 2.0f, settle = 0.5f, len = loop + settle;
  // Every periodic part makes a whole number of cycles in the loop.
  Buffer hum = Saw(len, Const(110.0f));
  // In 2 s this makes 221 cycles and the 110 Hz saw makes 220, so their beat completes exactly
  // once per loop. The 1.5 Hz filter sweep makes 3 cycles and the 8 Hz tremolo 16.
  Mix(hum, Saw(len, Const(110.5f)), 0.8f);
  Mix(hum, Sine(len, Const(55.0f)), 0.8f);
  Filter(hum, FilterMode::LowPass, [](float t) { return 1400.0f + 600.0f * std::sin(kTau * 1.5f * t); }, 2.0f);
  Envelope(hum, [](float t) { return 0.85f + 0.15f * std::sin(kTau * 8.0f * t); });
  // Cut out after filtering and shaping, so that the last sample runs on into the first.
  Buffer tonal = Period(hum, settle, loop);
  // Noise never repeats, so it can't be cut like the hum. It is made 0.3 s longer than the loop,
  // and MakeLoop uses that surplus to join the ends.
  Buffer hiss = WhiteNoise(loop + 0.3f, r);
  Filter(hiss, FilterMode::BandPass, Const(3500.0f), 0.8f);
  Buffer sparks = Grains(r, loop + 0.3f, 40, 0.0f, loop + 0.3f, 2500.0f, 7000.0f, 1.5f, 100.0f);
  Mix(hiss, sparks, 0.6f);
  MakeLoop(hiss, loop, 0.3f);
  Mix(tonal, hiss, 0.25f);
  // Loops get neither Room nor Fade: a reflection tail or a silent end would be heard at each
  // repeat.
  Loudness(tonal, kLoopLevel);
  return tonal;
}

Buffer EngineLoop(uint64_t seed) {
  Rng r(seed);
  const float loop = 2.0f, settle = 0.5f, len = loop + settle;
  // At 55, 27.5 and 110 Hz the parts make 110, 55 and 220 cycles in 2 s, and the slow modulations
  // make 2 and 8. Any new pitch needs a whole number too, or the loop will click.
  Buffer hum = Saw(len, Const(55.0f));
  Mix(hum, Square(len, Const(27.5f)), 0.4f);
  Mix(hum, Sine(len, Const(110.0f)), 0.6f);
  Filter(hum, FilterMode::LowPass, [](float t) { return 380.0f + 80.0f * std::sin(kTau * 1.0f * t); }, 1.2f);
  Envelope(hum, [](float t) { return 0.85f + 0.15f * std::sin(kTau * 4.0f * t); });
  Buffer tonal = Period(hum, settle, loop);
  Buffer rumble = BrownNoise(loop + 0.4f, r);
  OnePoleLowPass(rumble, 250.0f);
  MakeLoop(rumble, loop, 0.4f);
  Mix(tonal, rumble, 0.8f);
  Loudness(tonal, kLoopLevel);
  return tonal;
}

Buffer BrushCraftLoop(uint64_t seed) {
  Rng r(seed);
  const float loop = 1.5f, fade = 0.3f, len = loop + fade;
  Buffer grind = BrownNoise(len, r);
  Mix(grind, PinkNoise(len, r), 0.8f);
  Filter(grind, FilterMode::BandPass, Const(520.0f), 1.0f);
  Buffer crunch = Grains(r, len, 70, 0.0f, len, 300.0f, 1800.0f, 2.5f, 100.0f);
  Mix(grind, crunch, 0.5f);
  MakeLoop(grind, loop, fade);
  Envelope(grind, [](float t) { return 0.7f + 0.3f * std::sin(kTau * 6.0f * t); });  // 9 cycles
  // 80 Hz makes 120 whole cycles in 1.5 s, so this can be added after MakeLoop without a crossfade
  // of its own.
  Buffer low = Sine(loop, Const(80.0f));
  Mix(grind, low, 0.15f);
  Loudness(grind, kLoopLevel);
  return grind;
}

Buffer BrushHeatLoop(uint64_t seed) {
  Rng r(seed);
  const float loop = 1.5f, fade = 0.3f, len = loop + fade;
  Buffer sizzle = WhiteNoise(len, r);
  Filter(sizzle, FilterMode::HighPass, Const(3500.0f), 0.7f);
  Buffer gate = BrownNoise(len, r);
  OnePoleLowPass(gate, 30.0f);
  const float gp = std::max(Peak(gate), 1e-6f);
  // The slow noise flickers the sizzle between half and full level. Taking the absolute value
  // makes both directions of the gate brighten it, and the floor on gp avoids dividing by zero.
  for (size_t i = 0; i < sizzle.size(); ++i) sizzle[i] *= 0.5f + 0.5f * std::fabs(gate[i]) / gp;
  Buffer roar = PinkNoise(len, r);
  Filter(roar, FilterMode::LowPass, Const(700.0f), 0.8f);
  Buffer pops = Grains(r, len, 45, 0.0f, len, 1500.0f, 6000.0f, 1.0f, 100.0f);
  Buffer out = Sum({{&sizzle, 0.35f}, {&roar, 1.0f}, {&pops, 0.5f}});
  MakeLoop(out, loop, fade);
  Envelope(out, [](float t) { return 0.8f + 0.2f * std::sin(kTau * 2.0f * t); });  // 3 cycles
  Loudness(out, kLoopLevel);
  return out;
}

Buffer BrushColourLoop(uint64_t seed) {
  Rng r(seed);
  const float loop = 2.0f, fade = 0.4f, settle = 0.4f;
  Buffer pad;
  // These are whole numbers of hertz, so each tone makes whole cycles in the 2 s loop, and the 2.5
  // Hz vibrato makes 5. A rounded pitch such as 587.3 Hz would not close.
  for (float hz : {392.0f, 494.0f, 587.0f, 784.0f}) {
    Buffer s = Sine(loop + settle, [hz](float t) { return hz * (1.0f + 0.003f * std::sin(kTau * 2.5f * t)); });
    Mix(pad, s, 0.25f);
  }
  Envelope(pad, [](float t) { return 0.8f + 0.2f * std::sin(kTau * 0.5f * t); });  // one slow breath
  Buffer tonal = Period(pad, settle, loop);
  Buffer air = PinkNoise(loop + fade, r);
  Filter(air, FilterMode::BandPass, Const(5000.0f), 0.7f);
  Buffer sparkle = Silence(loop + fade);
  for (int i = 0; i < 7; ++i) {
    // The remainder must match the array size, since it is used directly as the index.
    const float hz = std::array<float, 4>{1568.0f, 1976.0f, 2349.0f, 3136.0f}[r.Next() % 4];
    Buffer s = Sine(0.4f, Const(hz));
    Envelope(s, Percussive(0.003f, 0.1f));
    // The latest start is 2.0 s and a note lasts 0.4 s, so each one ends within the 2.4 s buffer
    // and no trimming is needed.
    Mix(sparkle, s, r.Range(0.3f, 0.6f), r.Range(0.0f, loop + fade - 0.4f));
  }
  Mix(air, sparkle, 1.0f);
  MakeLoop(air, loop, fade);
  Mix(tonal, air, 0.35f);
  Loudness(tonal, kLoopLevel);
  return tonal;
}

// Has no room, unlike the other effects at interface level, so that the click stays dry and is
// over in 0.09 s.
Buffer UiClick(uint64_t seed) {
  Rng r(seed);
  const float len = 0.09f;
  Buffer blip = Sine(len, Glide(2200.0f, 1400.0f, 0.03f));
  Envelope(blip, Percussive(0.0005f, 0.012f));
  Buffer body = Sine(len, Const(700.0f));
  Envelope(body, Percussive(0.0005f, 0.008f));
  Buffer tick = WhiteNoise(0.01f, r);
  OnePoleHighPass(tick, 5000.0f);
  Envelope(tick, Percussive(0.0002f, 0.002f));
  Buffer out = Sum({{&blip, 0.6f}, {&body, 0.4f}, {&tick, 0.3f}});
  Fade(out, 0.0f, 0.02f);
  Loudness(out, kUiLevel);
  return out;
}

// The two directions mirror the sweeps of band and tone but not the envelope: the way in builds
// for 0.5 s, while the way out starts within 0.1 s and releases over 0.6 s.
Buffer Transition(uint64_t seed, bool in) {
  Rng r(seed);
  const float len = 1.0f;
  const Curve band = in ? Glide(300.0f, 4000.0f, 0.85f) : Glide(4000.0f, 300.0f, 0.85f);
  const Curve tone = in ? Glide(180.0f, 720.0f, 0.85f) : Glide(720.0f, 180.0f, 0.85f);
  const Curve shape = in ? Adsr(0.5f, 0.2f, 0.6f, 0.3f, len) : Adsr(0.1f, 0.2f, 0.8f, 0.6f, len);
  Buffer air = PinkNoise(len, r);
  Filter(air, FilterMode::BandPass, band, 1.5f);
  Envelope(air, shape);
  Buffer sine = Sine(len, tone);
  // Derived from tone, so it keeps a fifth above it in both directions: 270 Hz against 180 and
  // 1080 against 720.
  Mix(sine, Sine(len, [&](float t) { return tone(t) * 1.5f; }), 0.5f);
  Envelope(sine, shape);
  Buffer out = Sum({{&air, 1.0f}, {&sine, 0.3f}});
  Room(out, 0.5f, 0.4f, 0.25f, 0.4f);
  Fade(out, 0.01f, 0.1f);
  Loudness(out, kUiLevel + 1.0f);
  return out;
}

Buffer TransitionIn(uint64_t seed) { return Transition(seed, true); }
Buffer TransitionOut(uint64_t seed) { return Transition(seed, false); }

// --- the space worm -----------------------------------------------------------------------

// A wet, rising growl as the worm coils out of nowhere.
Buffer WormSpawn(uint64_t seed) {
  Rng r(seed);
  const float len = 1.3f;
  // The pitch climbs from 48 to 87 Hz with a 9 Hz growl on top. The second saw goes from 72.5 to
  // about 130 Hz, which stays close to a fifth above.
  Buffer growl = Saw(len, [](float t) { return 48.0f + 30.0f * t + 6.0f * std::sin(kTau * 9.0f * t); });
  Mix(growl, Saw(len, [](float t) { return 72.5f + 44.0f * t; }), 0.6f);
  Filter(growl, FilterMode::LowPass, Glide(300.0f, 1500.0f, 0.9f), 3.0f);
  Envelope(growl, Adsr(0.25f, 0.3f, 0.7f, 0.45f, len));
  Buffer slime = BrownNoise(len, r);
  // The centre swings between 150 and 850 Hz. The swing must stay smaller than 500 so that the
  // frequency remains positive.
  Filter(slime, FilterMode::BandPass, [](float t) { return 500.0f + 350.0f * std::sin(kTau * 5.0f * t); }, 4.0f);
  Envelope(slime, Adsr(0.1f, 0.4f, 0.5f, 0.5f, len));
  Buffer out = Sum({{&growl, 0.8f}, {&slime, 0.6f}});
  Room(out, 0.5f, 0.4f, 0.25f, 0.4f);
  Fade(out, 0.0f, 0.15f);
  Loudness(out, kShotLevel);
  return out;
}

// Chewing: a crunch of rubble eight times a second over a low, wet churn; loops cleanly.
Buffer WormBiteLoop(uint64_t seed) {
  Rng r(seed);
  const float loop = 1.0f;
  Buffer out = Silence(loop + 0.3f);
  for (int i = 0; i < 8; ++i) {
    // Bites fall every 0.125 s, the last at 0.875 s, so the gap across the loop point equals the
    // others.
    const float t = static_cast<float>(i) / 8.0f;
    Buffer crunch = Grains(r, 0.2f, 14, 0.0f, 0.06f, 700.0f, 3200.0f, 1.6f, 0.04f);
    Buffer thud = Sine(0.12f, Glide(140.0f, 60.0f, 0.06f));
    Envelope(thud, Percussive(0.002f, 0.03f));
    Mix(crunch, thud, 0.7f);
    // The last crunch runs to 1.075 s, past the loop but inside the 1.3 s buffer, so its tail lies
    // in the stretch that MakeLoop works with.
    Mix(out, crunch, r.Range(0.7f, 1.0f), t);
  }
  Buffer churn = BrownNoise(loop + 0.3f, r);
  Filter(churn, FilterMode::LowPass, Const(380.0f), 1.5f);
  Mix(out, churn, 0.35f);
  MakeLoop(out, loop, 0.3f);
  Loudness(out, kLoopLevel + 2.0f);
  return out;
}

// A piece bursts: a squelching pop and a splash of fragments.
Buffer WormPieceExplode(uint64_t seed) {
  Rng r(seed);
  const float len = 0.9f;
  Buffer pop = Sine(len, Glide(320.0f, 70.0f, 0.12f));
  Envelope(pop, Percussive(0.001f, 0.07f));
  Buffer squelch = PinkNoise(len, r);
  Filter(squelch, FilterMode::BandPass, Glide(1800.0f, 300.0f, 0.3f), 5.0f);
  Envelope(squelch, Percussive(0.002f, 0.12f));
  Buffer bits = Grains(r, len, 24, 0.02f, 0.4f, 900.0f, 3500.0f, 2.0f, 0.15f);
  Buffer out = Sum({{&pop, 0.9f}, {&squelch, 0.9f}, {&bits, 0.4f}});
  Room(out, 0.4f, 0.4f, 0.2f, 0.3f);
  Fade(out, 0.0f, 0.12f);
  Loudness(out, kHitLevel);
  return out;
}

// The head dies: a heavy blast under a falling screech.
Buffer WormHeadExplode(uint64_t seed) {
  Rng r(seed);
  const float len = 2.0f;
  Buffer out = Explosion(r, len, 0.3f, 0.7f, 50.0f, 26, 0.6f);
  Buffer screech = Saw(len, Glide(900.0f, 120.0f, 1.1f));
  Mix(screech, Saw(len, Glide(1210.0f, 150.0f, 1.2f)), 0.6f);
  Filter(screech, FilterMode::BandPass, Glide(2200.0f, 400.0f, 1.0f), 3.0f);
  // Shaped over 1.2 s instead of len, so the screech is gone while the blast still rolls on.
  Envelope(screech, Adsr(0.02f, 0.3f, 0.4f, 0.6f, 1.2f));
  Mix(out, screech, 0.25f);
  Fade(out, 0.0f, 0.2f);
  Loudness(out, kHitLevel + 1.0f);
  return out;
}

// --- the machine world --------------------------------------------------------------------

// The shield switches on: a charging whine that snaps into a deep electric boom.
Buffer ShieldActivate(uint64_t seed) {
  Rng r(seed);
  const float len = 2.4f;
  Buffer charge = Saw(len, Glide(120.0f, 900.0f, 0.8f));
  Filter(charge, FilterMode::LowPass, Glide(400.0f, 4000.0f, 0.8f), 4.0f);
  // Rises in a straight line to full level at 0.8 s and then drops away with a 0.05 s decay. The
  // filter sweep, the fizz and the boom use the same 0.8 s, so these have to be changed together.
  Envelope(charge, [](float t) { return t < 0.8f ? t / 0.8f : std::exp(-(t - 0.8f) / 0.05f); });
  Buffer boom = Explosion(r, len, 0.4f, 0.9f, 38.0f, 10, 0.8f);
  Buffer hum = Fm(len, Const(220.0f), 2.0f, Glide(3.0f, 0.3f, 1.5f));
  Envelope(hum, Adsr(0.85f, 0.4f, 0.3f, 1.0f, len));
  Buffer fizz = Grains(r, len, 60, 0.8f, 1.0f, 3000.0f, 9000.0f, 1.2f, 0.4f);
  Buffer out = Sum({{&charge, 0.35f}, {&hum, 0.25f}, {&fizz, 0.3f}});
  Mix(out, boom, 0.9f, 0.8f);
  // The boom lasts at least 2.4 s and starts at 0.8 s, so it runs past the end. The cut has to
  // come before the fade, which otherwise would shape a part that is thrown away and leave an
  // abrupt end.
  out.resize(Samples(len));
  Fade(out, 0.0f, 0.3f);
  Loudness(out, kHitLevel + 1.0f);
  return out;
}

// The shield gives way: power draining out of it.
Buffer ShieldDown(uint64_t seed) {
  Rng r(seed);
  const float len = 1.6f;
  Buffer drain = Saw(len, Glide(700.0f, 45.0f, 1.3f));
  // Starts near half the saw's pitch, an octave below, and falls a little faster, so the two drift
  // apart as the power drains.
  Mix(drain, Square(len, Glide(352.0f, 30.0f, 1.2f)), 0.4f);
  Filter(drain, FilterMode::LowPass, Glide(3000.0f, 200.0f, 1.3f), 2.5f);
  Envelope(drain, Adsr(0.005f, 0.2f, 0.7f, 0.8f, len));
  Buffer crackle = Grains(r, len, 50, 0.0f, 1.2f, 2500.0f, 8000.0f, 1.5f, 0.5f);
  Buffer out = Sum({{&drain, 0.8f}, {&crackle, 0.35f}});
  Room(out, 0.5f, 0.3f, 0.25f, 0.4f);
  Fade(out, 0.0f, 0.2f);
  Loudness(out, kShotLevel);
  return out;
}

// The generator blows: a large blast with arcing electricity.
Buffer GeneratorExplode(uint64_t seed) {
  Rng r(seed);
  const float len = 2.6f;
  Buffer out = Explosion(r, len, 0.45f, 1.0f, 40.0f, 40, 0.8f);
  Buffer arcs = Silence(len);
  for (int i = 0; i < 7; ++i) {
    Buffer zap = Fm(0.25f, Const(r.Range(600.0f, 1500.0f)), 1.41f, Glide(8.0f, 1.0f, 0.2f));
    Envelope(zap, Percussive(0.001f, 0.05f));
    // Arcs start anywhere in the first 1.2 s and last 0.25 s, so the last is over by 1.45 s, well
    // before the blast.
    Mix(arcs, zap, r.Range(0.4f, 0.8f), r.Range(0.0f, 1.2f));
  }
  arcs.resize(Samples(len));
  Mix(out, arcs, 0.35f);
  Fade(out, 0.0f, 0.25f);
  Loudness(out, kHitLevel + 1.5f);
  return out;
}

}  // namespace

// Built once, on the first call, and constant from then on, so callers may hold on to the
// reference.
const std::vector<SoundRecipe>& AllSounds() {
  static const std::vector<SoundRecipe> sounds = [] {
    // Numbered variants share a function and differ by seed; two entries with the same function
    // and seed would sound identical. Equal seeds under different functions are fine, and
    // gate_explode is GeneratorExplode with another seed.
    std::vector<SoundRecipe> all = {
      {"rock_impact_1", RockImpact, 101},       {"rock_impact_2", RockImpact, 102},
      {"rock_impact_3", RockImpact, 103},       {"rock_impact_4", RockImpact, 104},
      {"rock_crunch_1", RockCrunch, 201},       {"rock_crunch_2", RockCrunch, 202},
      {"rock_crunch_3", RockCrunch, 203},       {"explosion_small_1", ExplosionSmall, 301},
      {"explosion_small_2", ExplosionSmall, 302}, {"explosion_small_3", ExplosionSmall, 303},
      {"explosion_large_1", ExplosionLarge, 401}, {"explosion_large_2", ExplosionLarge, 402},
      {"meteor_launch", MeteorLaunch, 501},     {"energy_shot", EnergyShot, 601},
      {"laser_shot_1", LaserShot, 700},         {"laser_shot_2", LaserShot, 701},
      {"missile_launch", MissileLaunch, 801},   {"warp_in", WarpIn, 901},
      {"gate_pass", GatePass, 1001},            {"shield_hit", ShieldHit, 1101},
      {"ship_destroyed", ShipDestroyed, 1201},  {"beam_loop", BeamLoop, 1301},
      {"engine_loop", EngineLoop, 1401},        {"brush_craft_loop", BrushCraftLoop, 1501},
      {"brush_heat_loop", BrushHeatLoop, 1601}, {"brush_colour_loop", BrushColourLoop, 1701},
      {"ui_click", UiClick, 1801},              {"transition_in", TransitionIn, 1901},
      {"transition_out", TransitionOut, 2001},   {"emp_hit", EmpHit, 2101},
      {"worm_spawn", WormSpawn, 2101},          {"worm_bite_loop", WormBiteLoop, 2201},
      {"worm_piece_explode", WormPieceExplode, 2301}, {"worm_head_explode", WormHeadExplode, 2401},
      {"shield_activate", ShieldActivate, 2501}, {"shield_down", ShieldDown, 2601},
      {"generator_explode", GeneratorExplode, 2701}, {"gate_explode", GeneratorExplode, 2801},
      {"asteroid_explode_1", AsteroidExplode, 2101}, {"asteroid_explode_2", AsteroidExplode, 2102},
      {"voxel_blast_small", VoxelBlastSmall, 2201}, {"voxel_blast_large", VoxelBlastLarge, 2301},
    };
    // The recipes are copied in after the local ones, so a sound added to either table turns up
    // here.
    for (const SoundRecipe& s : ProjectileSounds()) all.push_back(s);
    return all;
  }();
  return sounds;
}

}  // namespace soundgen
