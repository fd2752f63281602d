// A scripted meteor throw, heard through the loopback device: the launch and the impact are
// both in the output, where and when the game plays them.
#include <gtest/gtest.h>

#include <cmath>

#include "game/audio/AudioSoundBank.h"
#include "tools/sounddemo/MeteorThrow.h"

namespace {

struct Level {
  double left = 0.0, right = 0.0;
};

TEST(MeteorSound, LaunchAndImpactAreHeardOnTheirSides) {
  Quillon::Audio::AudioSoundBank::SetListFile(std::filesystem::path(VC_SOURCE_DIR) / "assets" / "audio" / "sounds.json");
  Quillon::Audio::AudioSoundBank::SetSoundDirectory(std::filesystem::path(VC_BINARY_DIR) / "generated" / "sounds");
  auto device = engine::AudioDevice::OpenLoopback();
  if (!device) GTEST_SKIP() << "OpenAL loopback rendering is not available";
  sounddemo::MeteorThrow scene(std::move(device));

  constexpr int kFramesPerStep = 735;
  std::vector<float> block(2 * kFramesPerStep);
  std::vector<Level> levels;  // per game frame
  for (int f = 0; f < 180; ++f) {
    scene.Step(f);
    scene.audio().device().Render(block.data(), kFramesPerStep);
    Level l;
    for (int i = 0; i < kFramesPerStep; ++i) {
      l.left += static_cast<double>(block[2 * i]) * block[2 * i];
      l.right += static_cast<double>(block[2 * i + 1]) * block[2 * i + 1];
    }
    l.left = std::sqrt(l.left / kFramesPerStep);
    l.right = std::sqrt(l.right / kFramesPerStep);
    levels.push_back(l);
  }
  auto span = [&](int from, int to) {
    Level sum;
    for (int f = from; f < to; ++f) {
      sum.left = std::max(sum.left, levels[static_cast<size_t>(f)].left);
      sum.right = std::max(sum.right, levels[static_cast<size_t>(f)].right);
    }
    return sum;
  };

  int impactFrame = -1;
  for (const auto& p : scene.played())
    if (p.clip == "MeteorImpact") impactFrame = static_cast<int>(std::lround(p.time / sounddemo::kStep));
  ASSERT_FALSE(scene.played().empty());
  EXPECT_EQ(scene.played().front().clip, "MeteorLaunch");
  ASSERT_GT(impactFrame, sounddemo::kThrowFrame + 60) << "the meteor must fly a while before it lands";

  const Level before = span(0, sounddemo::kThrowFrame);
  EXPECT_LT(before.left + before.right, 1e-6);

  // The whoosh: the meteor starts far to the left of the camera.
  const Level launch = span(sounddemo::kThrowFrame, sounddemo::kThrowFrame + 40);
  EXPECT_GT(launch.left, 0.01);
  EXPECT_GT(launch.left, launch.right * 2.0);

  // Quiet again while the rock flies in silence.
  const Level flight = span(impactFrame - 20, impactFrame - 1);
  EXPECT_LT(flight.left + flight.right, 0.01);

  // The impact, right of the camera and nearer than the launch: louder.
  const Level impact = span(impactFrame, impactFrame + 20);
  EXPECT_GT(impact.right, impact.left * 2.0);
  EXPECT_GT(impact.right, launch.left);
}

}  // namespace
