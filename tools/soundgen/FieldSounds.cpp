// The black hole, the vortex and the antimatter blast.
#include <cmath>
#include <numbers>

#include "Sounds.h"

namespace soundgen {
namespace {


// Crackle: very short high noise grains scattered over [start, start + spread].
Buffer Crackle(Rng& r, float length, int count, float start, float spread, float loHz, float hiHz) {
  Buffer out = Silence(length);
  for (int i = 0; i < count; ++i) {
    const float t = start + spread * r.Uniform();
    const float dur = r.Range(0.002f, 0.009f);
    Buffer g = WhiteNoise(dur + 0.006f, r);
    Filter(g, FilterMode::BandPass, Const(r.Range(loHz, hiHz)), 1.4f);
    Envelope(g, Percussive(0.0003f, dur * 0.4f));
    Mix(out, g, r.Range(0.4f, 1.0f), t);
  }
  // A grain that starts near the end can run past it, so the buffer is cut back to the asked
  // length; this matters to VortexLoop, where grains may start right up to the end.
  out.resize(Samples(length));
  return out;
}

Buffer BlackholeOpen(uint64_t seed) {
  Rng r(seed);
  const float len = 2.4f;
  // A low tone that falls away as space folds in, under a roar swirling downwards.
  Buffer sub = Sine(len, Glide(95.0f, 28.0f, 1.6f));
  Envelope(sub, Adsr(0.25f, 0.6f, 0.6f, 1.0f, len));
  Buffer swirl = PinkNoise(len, r);
  // The band starts at 1940 Hz and sinks towards 140 Hz, swinging 90 Hz either way three times a
  // second; its floor of 50 Hz keeps the centre positive.
  Filter(swirl, FilterMode::BandPass, [](float t) { return 1800.0f * std::exp(-t * 1.3f) + 140.0f + 90.0f * std::sin(kTau * 3.0f * t); },
         3.0f);
  Envelope(swirl, Adsr(0.35f, 0.5f, 0.5f, 1.2f, len));
  Buffer wobble = Fm(len, Glide(220.0f, 55.0f, 1.8f), 0.5f, Glide(3.0f, 0.5f, 2.0f));
  Envelope(wobble, Adsr(0.4f, 0.4f, 0.4f, 1.2f, len));
  Buffer out;
  Mix(out, sub, 1.0f);
  Mix(out, swirl, 0.8f);
  Mix(out, wobble, 0.25f);
  SoftClip(out, 1.5f);
  Room(out, 0.7f, 0.4f, 0.3f, 0.6f);
  Fade(out, 0.02f, 0.3f);
  // Level comes last, after clipping, room and fade have changed the loudness, so that it holds
  // for the finished sound. The other sounds here end the same way.
  Loudness(out, kShotLevel);
  return out;
}

Buffer BlackholeCollapse(uint64_t seed) {
  Rng r(seed);
  const float len = 1.6f;
  // Everything rushes in, then a last dull thump.
  const float peak = 0.9f;
  Buffer rush = WhiteNoise(len, r);
  Filter(rush, FilterMode::BandPass, Glide(300.0f, 4000.0f, peak), 2.0f);
  // The cubic swell stays quiet for long: 0.125 at 0.45 s, then 1 at 0.9 s. Both branches meet at
  // 1, so the sharp fall begins without a jump.
  Envelope(rush, [peak](float t) {
    const float u = t / peak;
    return t < peak ? u * u * u : std::exp(-(t - peak) / 0.03f);
  });
  Buffer thump = Sine(0.7f, Glide(120.0f, 35.0f, 0.25f));
  Envelope(thump, Percussive(0.002f, 0.16f));
  Buffer out;
  Mix(out, rush, 0.7f);
  // The thump starts at the rush's peak, and 0.9 s plus its own 0.7 s ends exactly at len.
  Mix(out, thump, 1.0f, peak);
  Room(out, 0.6f, 0.4f, 0.3f, 0.5f);
  Fade(out, 0.01f, 0.2f);
  Loudness(out, kHitLevel);
  return out;
}

Buffer VortexLoop(uint64_t seed) {
  Rng r(seed);
  // Two seconds hold 120 cycles of 60 Hz, 121 of 60.5 Hz, 240 of 120 Hz and 4 filter sweeps, so
  // the end runs into the start. A new partial has to be a multiple of 0.5 Hz, or the loop clicks.
  const float loop = 2.0f, settle = 0.5f, len = loop + settle;
  // Mains-like hum with a beating partial; every periodic part is whole in the loop.
  Buffer hum = Saw(len, Const(60.0f));
  Mix(hum, Saw(len, Const(60.5f)), 0.7f);
  Mix(hum, Square(len, Const(120.0f)), 0.25f);
  Filter(hum, FilterMode::LowPass, [](float t) { return 900.0f + 500.0f * std::sin(kTau * 2.0f * t); }, 2.5f);
  // Drops the first half second, in which the filter is still settling from rest, and keeps
  // exactly one loop.
  Buffer tonal(hum.begin() + static_cast<std::ptrdiff_t>(Samples(settle)),
               hum.begin() + static_cast<std::ptrdiff_t>(Samples(settle) + Samples(loop)));
  // Noise has no period to line up, so it is made 0.3 s too long, the stretch given to MakeLoop
  // for the join.
  Buffer fizz = Crackle(r, loop + 0.3f, 260, 0.0f, loop + 0.3f, 2500.0f, 9000.0f);
  MakeLoop(fizz, loop, 0.3f);
  Mix(tonal, fizz, 0.35f);
  // No room or fade here: either would make the ends differ and the repeat audible.
  Loudness(tonal, kLoopLevel);
  return tonal;
}

Buffer VortexZap(uint64_t seed) {
  Rng r(seed);
  const float len = r.Range(0.3f, 0.45f);
  // A bright snap, then a crackling discharge that stutters out.
  Buffer snap = WhiteNoise(0.02f, r);
  OnePoleHighPass(snap, 2500.0f);
  Envelope(snap, Percussive(0.0002f, 0.004f));
  Buffer arc = Crackle(r, len, 90 + static_cast<int>(r.Next() % 60), 0.0f, len * 0.7f, 1500.0f, 8000.0f);
  Envelope(arc, [len](float t) { return std::exp(-t / (len * 0.3f)); });
  const float f0 = r.Range(700.0f, 1300.0f);
  Buffer chirp = Fm(len, Glide(f0 * 2.5f, f0 * 0.4f, len * 0.6f), 1.41f, Glide(8.0f, 1.0f, len));
  Envelope(chirp, Percussive(0.001f, len * 0.15f));
  Buffer out;
  Mix(out, snap, 0.9f);
  Mix(out, arc, 0.9f);
  Mix(out, chirp, 0.3f);
  SoftClip(out, 1.8f);
  Room(out, 0.3f, 0.3f, 0.2f, 0.2f);
  // No fade-in, which would blunt the snap's attack.
  Fade(out, 0.0f, 0.04f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer AntiMatterLaunch(uint64_t seed) {
  Rng r(seed);
  const float len = 1.0f;
  // An unstable shimmer riding on a whoosh.
  Buffer shimmer = Fm(len, [](float t) { return 520.0f + 380.0f * t + 40.0f * std::sin(kTau * 11.0f * t); }, 2.5f,
                      Glide(4.0f, 1.2f, 0.8f));
  Envelope(shimmer, Adsr(0.05f, 0.25f, 0.5f, 0.6f, len));
  Buffer whoosh = PinkNoise(len, r);
  // The band climbs from 500 to 3500 Hz in the first half second, so the whoosh rises along with
  // the shimmer, whose pitch goes from 520 to 900 Hz over the whole second.
  Filter(whoosh, FilterMode::BandPass, Glide(500.0f, 3500.0f, 0.5f), 1.6f);
  Envelope(whoosh, Percussive(0.03f, 0.25f));
  Buffer out;
  Mix(out, shimmer, 0.5f);
  Mix(out, whoosh, 0.9f);
  Room(out, 0.4f, 0.3f, 0.25f, 0.3f);
  Fade(out, 0.005f, 0.12f);
  Loudness(out, kShotLevel);
  return out;
}

Buffer AntiMatterBlast(uint64_t seed) {
  Rng r(seed);
  const float len = 2.6f;
  // A breath in, the crack of annihilation, a long rolling body and a high ring as it spreads.
  const float at = 0.18f;
  // The same value sets the inhale's length and the offset of the other layers, so the squared
  // swell peaks just as the crack starts.
  Buffer inhale = WhiteNoise(at, r);
  Filter(inhale, FilterMode::BandPass, Glide(600.0f, 5000.0f, at), 2.0f);
  Envelope(inhale, [at](float t) { return (t / at) * (t / at); });
  Buffer crack = WhiteNoise(0.05f, r);
  OnePoleHighPass(crack, 1200.0f);
  Envelope(crack, Percussive(0.0004f, 0.01f));
  Buffer body = BrownNoise(len, r);
  Mix(body, PinkNoise(len, r), 1.0f);
  Filter(body, FilterMode::LowPass, Glide(7000.0f, 110.0f, 1.8f), 0.8f);
  Envelope(body, Percussive(0.005f, 0.75f));
  Buffer sub = Sine(len, Glide(70.0f, 24.0f, 1.2f));
  Envelope(sub, Percussive(0.004f, 0.7f));
  Buffer ring = Fm(len, Const(1480.0f), 1.5f, Glide(2.0f, 0.2f, 2.0f));
  Envelope(ring, Percussive(0.02f, 0.6f));
  Buffer rubble = Crackle(r, len, 160, 0.15f, 2.2f, 500.0f, 3000.0f);
  Envelope(rubble, [](float t) { return std::exp(-t / 1.1f); });
  Buffer out;
  Mix(out, inhale, 0.5f);
  Mix(out, crack, 0.8f, at);
  Mix(out, body, 1.0f, at);
  Mix(out, sub, 1.0f, at);
  Mix(out, ring, 0.12f, at);
  Mix(out, rubble, 0.35f, at);
  SoftClip(out, 2.0f);
  Room(out, 0.9f, 0.4f, 0.35f, 0.6f);
  Fade(out, 0.005f, 0.4f);
  Loudness(out, kHitLevel + 2.0f);
  return out;
}

}  // namespace

// Built once on the first call and then shared, so the reference stays valid until the program
// ends. The number is the seed: the three zaps run the same function, and their length, grain
// count and pitch differ only through it.
const std::vector<SoundRecipe>& FieldWeaponSounds() {
  static const std::vector<SoundRecipe> sounds = {
      {"blackhole_open", BlackholeOpen, 3101},     {"blackhole_collapse", BlackholeCollapse, 3201},
      {"vortex_loop", VortexLoop, 3301},           {"vortex_zap_1", VortexZap, 3401},
      {"vortex_zap_2", VortexZap, 3402},           {"vortex_zap_3", VortexZap, 3403},
      {"antimatter_launch", AntiMatterLaunch, 3501}, {"antimatter_blast", AntiMatterBlast, 3601},
  };
  return sounds;
}

}  // namespace soundgen
