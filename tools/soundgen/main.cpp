// Writes the game's sound effects as 16-bit mono WAV files into the folder given, plus a
// manifest naming them (the build's stamp).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Sounds.h"
#include "Synth.h"
#include "engine/audio/WavFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  std::ofstream manifest(out / "manifest.txt", std::ios::trunc);
  for (const auto* list : {&soundgen::AllSounds(), &soundgen::FieldWeaponSounds()})
  for (const soundgen::SoundRecipe& s : *list) {
    soundgen::Buffer b = s.make(s.seed);
    // Room tails ring on far below hearing; one-shots end where they fall under -50 dBFS.
    if (!s.file.ends_with("_loop")) {
      soundgen::OnePoleHighPass(b, 20.0f);  // no offset left for the mixer to carry
      if (const float peak = soundgen::Peak(b); peak > 0.891f) soundgen::Gain(b, 0.891f / peak);
      soundgen::Trim(b, -50.0f, 0.04f);
    }
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
      const float v = std::fmax(-1.0f, std::fmin(1.0f, b[i]));
      pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    const std::string file = s.file + ".wav";
    if (!engine::wav::WriteFile((out / file).string(), engine::wav::Encode16(pcm, 1, soundgen::kRate))) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", (out / file).string().c_str());
      return 1;
    }
    manifest << file << ' ' << b.size() << ' ' << soundgen::Peak(b) << ' ' << soundgen::LoudestWindowRms(b) << '\n';
  }
  return manifest ? 0 : 1;
}
