// The generated music as the game loads it: every track the play lists name decodes, runs a
// minute or more, keeps its peaks under -1 dBFS and sits as loud as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "game/audio/MusicTrack.h"

using Quillon::Audio::MusicLibrary;
using Quillon::Audio::MusicTrack;

namespace {

TEST(MusicContent, EveryListedTrackHasItsLengthPeakAndLoudness) {
  MusicLibrary::Reset();
  const Quillon::Audio::MusicPlayLists lists = Quillon::Audio::ShippedMusicPlayLists();
  EXPECT_GE(lists.menu.size(), 2u);
  EXPECT_GE(lists.game.size(), 3u);
  std::vector<MusicTrack> all = lists.menu;
  all.insert(all.end(), lists.game.begin(), lists.game.end());
  std::vector<std::pair<std::string, double>> loudness;
  for (const MusicTrack& t : all) {
    SCOPED_TRACE(t.trackName);
    const std::shared_ptr<engine::AudioClip> clip = MusicLibrary::Load(t.trackName);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_GE(clip->length(), 60.0f);
    EXPECT_LE(clip->length(), 90.0f);
    int peak = 0;
    double sum = 0.0;
    for (int16_t s : clip->samples()) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    const double peakDb = 20.0 * std::log10(peak / 32768.0);
    const double rmsDb = 10.0 * std::log10(sum / static_cast<double>(clip->samples().size()) / (32768.0 * 32768.0));
    EXPECT_LT(peakDb, -1.0);
    EXPECT_GT(rmsDb, -30.0) << "close to silent";
    loudness.emplace_back(t.trackName, rmsDb);
  }
  for (const auto& [a, da] : loudness)
    for (const auto& [b, db] : loudness) EXPECT_LE(std::fabs(da - db), 2.0) << a << " against " << b;
}

}  // namespace
