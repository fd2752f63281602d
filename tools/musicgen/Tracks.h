#pragma once
// The game's pieces: slow ambient space music from a seeded sequencer. Menu pieces are pads,
// a bass and a sparse arpeggio; game pieces add a busier arpeggio and soft percussion.
#include <cstdint>
#include <string>
#include <vector>

namespace musicgen {

struct TrackRecipe {
  std::string name;   // the file is <name>.ogg
  uint64_t seed;
  float seconds;      // exact length of the piece
  float bpm;
  int rootMidi;       // the key's root, as a MIDI note
  bool percussion;
  float arpeggioDensity;  // share of eighth notes the arpeggio plays
};

const std::vector<TrackRecipe>& AllTracks();

// The piece, mono at soundgen::kRate, exactly recipe.seconds long, faded at both ends and
// levelled to kTargetRmsDb.
std::vector<float> Compose(const TrackRecipe& recipe);

constexpr float kTargetRmsDb = -20.0f;
// Peaks are kept under this, a margin below -1 dBFS for what the encoder adds.
constexpr float kPeakLimit = 0.8f;

}  // namespace musicgen
