// Writes the game's music as Ogg Vorbis files into the folder given, plus a manifest naming
// them (the build's stamp). Pieces are made side by side; each depends only on its recipe, so
// the files do not depend on the order they finish in.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "OggWriter.h"
#include "Synth.h"
#include "Tracks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: musicgen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::vector<musicgen::TrackRecipe>& tracks = musicgen::AllTracks();
  std::vector<float> peaks(tracks.size(), 0.0f);
  std::vector<size_t> lengths(tracks.size(), 0);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t i = next++; i < tracks.size(); i = next++) {
      const std::vector<float> piece = musicgen::Compose(tracks[i]);
      const std::filesystem::path file = out / (tracks[i].name + ".ogg");
      if (!musicgen::WriteOggVorbis(file.string(), piece, soundgen::kRate, 0.2f)) {
        std::fprintf(stderr, "musicgen: cannot write %s\n", file.string().c_str());
        failed = true;
      }
      peaks[i] = soundgen::Peak(piece);
      lengths[i] = piece.size();
    }
  };
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  if (failed) return 1;
  std::ofstream manifest(out / "manifest.txt", std::ios::trunc);
  for (size_t i = 0; i < tracks.size(); ++i)
    manifest << tracks[i].name << ".ogg " << lengths[i] << ' ' << peaks[i] << '\n';
  return manifest.good() ? 0 : 1;
}
