/*
 * Turns a recipe into a finished mono piece. Compose seeds one random generator, picks a scale and
 * a four-chord progression, then walks the chords and lets the instrument functions add their
 * notes into one shared mix buffer. The whole mix is then filtered, cut to length, faded, levelled
 * and limited, in that order. The generator is passed along by reference, so one draw more or less
 * anywhere changes everything drawn after it.
 */
#include "Tracks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Synth.h"

namespace musicgen {

using soundgen::Buffer;
using soundgen::Rng;

// Names become file names, so they must differ. The table is built once and the reference stays
// good for the whole run.
const std::vector<TrackRecipe>& AllTracks() {
  static const std::vector<TrackRecipe> tracks = {
      {"menu_drift", 0x6d656e7531ULL, 64.0f, 62.0f, 50, false, 0.25f},
      {"menu_harbour", 0x6d656e7532ULL, 64.0f, 58.0f, 45, false, 0.3f},
      {"game_orbit", 0x67616d6531ULL, 72.0f, 72.0f, 48, true, 0.6f},
      {"game_nebula", 0x67616d6532ULL, 72.0f, 68.0f, 52, true, 0.5f},
      {"game_dust", 0x67616d6533ULL, 72.0f, 76.0f, 47, true, 0.7f},
      {"game_horizon", 0x67616d6534ULL, 72.0f, 70.0f, 53, true, 0.55f},
  };
  return tracks;
}

namespace {

// MIDI note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
float Hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// Natural minor and dorian: dark but open, as space should sound.
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};

int ScaleNote(const std::array<int, 7>& scale, int root, int degree) {
  // Division rounds down for negative degrees too, which keeps step within 0..6: degree -1 gives
  // octave -1 and step 6, the scale's last note one octave lower.
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  const int step = degree - octave * 7;
  return root + 12 * octave + scale[static_cast<size_t>(step)];
}

void Pad(Buffer& mix, float at, float length, int note, float gain, Rng& rng) {
  const float f = Hz(note);
  const float detune = 0.004f + 0.003f * rng.Uniform();
  Buffer a = soundgen::Saw(length, soundgen::Const(f * (1.0f + detune)), rng.Uniform());
  const Buffer b = soundgen::Saw(length, soundgen::Const(f * (1.0f - detune)), rng.Uniform());
  soundgen::Mix(a, b);
  const float open = 500.0f + 500.0f * rng.Uniform();
  soundgen::Filter(a, soundgen::FilterMode::LowPass, soundgen::Glide(open * 0.6f, open, length * 0.5f));
  soundgen::Envelope(a, soundgen::Adsr(length * 0.3f, length * 0.2f, 0.8f, length * 0.3f, length));
  soundgen::Mix(mix, a, gain, at);
}

void Bass(Buffer& mix, float at, float length, int note, float gain) {
  Buffer b = soundgen::Sine(length, soundgen::Const(Hz(note)));
  soundgen::Envelope(b, soundgen::Adsr(0.4f, 0.5f, 0.7f, 1.0f, length));
  soundgen::Mix(mix, b, gain, at);
}

void Pluck(Buffer& mix, float at, int note, float gain) {
  Buffer b = soundgen::Fm(0.9f, soundgen::Const(Hz(note)), 2.0f, soundgen::Glide(2.5f, 0.1f, 0.4f));
  soundgen::Envelope(b, soundgen::Percussive(0.004f, 0.22f));
  soundgen::Mix(mix, b, gain, at);
}

void Kick(Buffer& mix, float at, float gain) {
  Buffer b = soundgen::Sine(0.45f, soundgen::Glide(95.0f, 42.0f, 0.12f));
  soundgen::Envelope(b, soundgen::Percussive(0.003f, 0.11f));
  soundgen::Mix(mix, b, gain, at);
}

void Shaker(Buffer& mix, float at, float gain, Rng& rng) {
  Buffer b = soundgen::WhiteNoise(0.12f, rng);
  soundgen::Filter(b, soundgen::FilterMode::BandPass, soundgen::Const(6500.0f), 1.2f);
  soundgen::Envelope(b, soundgen::Percussive(0.006f, 0.03f));
  soundgen::Mix(mix, b, gain, at);
}

// Summed in double, since a float total would lose small squares over a long piece. An empty
// buffer gives 0, which Compose takes as nothing to level.
double Rms(const Buffer& b) {
  double sum = 0.0;
  for (float v : b) sum += static_cast<double>(v) * v;
  return b.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(b.size()));
}

}  // namespace

std::vector<float> Compose(const TrackRecipe& r) {
  Rng rng(r.seed);
  const std::array<int, 7>& scale = rng.Uniform() < 0.5f ? kMinor : kDorian;
  // Scale degrees counted from 0, not semitones; ScaleNote turns them into notes.
  static const std::array<std::array<int, 4>, 4> kProgressions{
      {{0, 5, 2, 6}, {0, 3, 5, 4}, {0, 6, 5, 3}, {0, 2, 3, 5}}};
  const std::array<int, 4>& chords = kProgressions[static_cast<size_t>(rng.Next() % kProgressions.size())];
  const float beat = 60.0f / r.bpm;
  const float bar = 4.0f * beat;
  const float chordLength = 2.0f * bar;
  const int chordCount = static_cast<int>(std::ceil(r.seconds / chordLength));
  const float introEnd = 2.0f * chordLength;  // pads and bass alone at first
  const float outroStart = r.seconds - chordLength;

  // The last chord starts before the end and rings past it, so the buffer is longer than the piece
  // until the resize below.
  Buffer mix = soundgen::Silence(r.seconds + chordLength + 3.0f);
  for (int c = 0; c < chordCount; ++c) {
    const float at = static_cast<float>(c) * chordLength;
    const int degree = chords[static_cast<size_t>(c % 4)];
    // Every second scale degree makes a seventh chord. The pads play the lower three tones; the
    // fourth is left to the arpeggio.
    const std::array<int, 4> tones{ScaleNote(scale, r.rootMidi, degree), ScaleNote(scale, r.rootMidi, degree + 2),
                                   ScaleNote(scale, r.rootMidi, degree + 4), ScaleNote(scale, r.rootMidi, degree + 6)};
    // Chords overlap by a bar so they swell into each other.
    for (size_t i = 0; i < 3; ++i) Pad(mix, at, chordLength + bar, tones[i], 0.05f, rng);
    Bass(mix, at, chordLength + 0.5f * bar, tones[0] - 12, 0.22f);

    // The 0.01 s slack keeps float rounding from delaying the entry by a chord. At 62 bpm a chord
    // lasts 7.74 s, so a 64 s piece has nine and the arpeggio plays on the third to the eighth.
    if (at + 0.01f >= introEnd && at < outroStart) {
      const int eighths = static_cast<int>(std::lround(chordLength / (0.5f * beat)));
      int step = static_cast<int>(rng.Next() % 4);
      for (int e = 0; e < eighths; ++e) {
        if (rng.Uniform() >= r.arpeggioDensity) continue;
        // Moves on by one or two of four tones, so two plucks in a row within a chord never use
        // the same tone.
        step = (step + 1 + static_cast<int>(rng.Next() % 2)) % 4;
        Pluck(mix, at + static_cast<float>(e) * 0.5f * beat, tones[static_cast<size_t>(step)] + 12,
              0.07f + 0.02f * rng.Uniform());
      }
    }
    if (r.percussion && at + 0.01f >= chordLength && at < outroStart) {
      for (int b = 0; b < 8; ++b) {
        const float t = at + static_cast<float>(b) * beat;
        // Beats 0 and 4 get a kick each time, beats 2 and 6 about half the time. The short circuit
        // means a number is drawn only for 2 and 6.
        if (b % 4 == 0 || (b % 4 == 2 && rng.Uniform() < 0.5f)) Kick(mix, t, 0.3f);
        Shaker(mix, t + 0.5f * beat, 0.05f + 0.03f * rng.Uniform(), rng);
      }
    }
  }
  soundgen::Room(mix, 0.85f, 0.45f, 0.35f, 0.0f);
  soundgen::OnePoleHighPass(mix, 25.0f);
  // The cut comes after the room effect and before the fade, so the fade works on the piece's real
  // end.
  mix.resize(soundgen::Samples(r.seconds));
  soundgen::Fade(mix, 2.5f, 4.0f);

  // Levelled on the whole piece; a rare peak over the limit is rounded off rather than
  // lowering everything.
  const double rms = Rms(mix);
  // -20 dB is an RMS of 0.1, so a mix measured at 0.05 is doubled. Silence is skipped, as it would
  // divide by zero.
  if (rms > 0.0) soundgen::Gain(mix, static_cast<float>(std::pow(10.0, kTargetRmsDb / 20.0) / rms));
  for (float& v : mix)
    if (std::fabs(v) > 0.6f * kPeakLimit) {
      // The curve leaves the knee at slope 1, so there is no kink, and flattens towards
      // kPeakLimit: with the knee at 0.48, a sample of 0.8 becomes about 0.72.
      const float knee = 0.6f * kPeakLimit, room = kPeakLimit - knee;
      const float over = std::fabs(v) - knee;
      v = std::copysign(knee + room * std::tanh(over / room), v);
    }
  return mix;
}

}  // namespace musicgen
