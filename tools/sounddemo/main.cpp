// sounddemo [--render out.wav]: throws one meteor at a planet and plays what the game plays.
// Without --render it runs in real time on the default OpenAL device. To record that device,
// point OpenAL Soft at its wave-file back end:
//   printf '[wave]\nfile=meteor.wav\n' > alsoft.conf
//   ALSOFT_CONF=alsoft.conf ALSOFT_DRIVERS=wave xvfb-run -a vc_sounddemo
// The launch whoosh starts at 0.1 s, left of centre; the impact and its rubble at about 1.7 s,
// right of centre.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "MeteorThrow.h"
#include "engine/audio/WavFile.h"

int main(int argc, char** argv) {
  std::string renderPath;
  if (argc == 3 && std::strcmp(argv[1], "--render") == 0) renderPath = argv[2];
  auto device = renderPath.empty() ? engine::AudioDevice::OpenDefault() : engine::AudioDevice::OpenLoopback();
  if (!device) {
    std::fprintf(stderr, "sounddemo: no loopback rendering\n");
    return 1;
  }
  sounddemo::MeteorThrow scene(std::move(device));

  std::vector<float> rendered;
  std::vector<float> block(2 * 735);
  const int frames = static_cast<int>(4.0f / sounddemo::kStep);
  const auto start = std::chrono::steady_clock::now();
  size_t reported = 0;
  for (int f = 0; f < frames; ++f) {
    scene.Step(f);
    for (; reported < scene.played().size(); ++reported) {
      const auto& p = scene.played()[reported];
      std::printf("%5.2f s  sound \"%s\" at (%.1f, %.1f)\n", static_cast<double>(p.time), p.clip.c_str(),
                  static_cast<double>(p.position.x), static_cast<double>(p.position.y));
    }
    if (!renderPath.empty()) {
      scene.audio().device().Render(block.data(), 735);
      rendered.insert(rendered.end(), block.begin(), block.end());
    } else {
      std::this_thread::sleep_until(start + std::chrono::microseconds(
                                                static_cast<long>(static_cast<float>(f + 1) * sounddemo::kStep * 1e6f)));
    }
  }
  if (!renderPath.empty()) {
    if (!engine::wav::WriteFile(renderPath, engine::wav::EncodeFloat(rendered, 2, 44100))) {
      std::fprintf(stderr, "sounddemo: cannot write %s\n", renderPath.c_str());
      return 1;
    }
    std::printf("rendered %.2f s into %s\n", static_cast<double>(rendered.size() / 2) / 44100.0, renderPath.c_str());
  }
  return 0;
}
