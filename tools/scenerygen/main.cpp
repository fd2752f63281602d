// Writes the scenery masks, 64 × 64 PNGs whose opaque pixels mark where scenery is scattered
// (one pixel covers 500 / 64 world units, the mask centred on the origin):
//   scenery_scatter.png   a thin, even sprinkling over the whole play area
//   scenery_belt.png      a broken ring, as of a belt of far debris around the centre
//   scenery_clusters.png  a few drifting clouds, dense in the middle, sparse at their edges
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/codec/Png.h"

namespace {

constexpr int kSize = 64;

float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

template <class F>
bool Write(const std::filesystem::path& path, F&& opaque) {
  engine::codec::Image img;
  img.width = kSize;
  img.height = kSize;
  img.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  int marked = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!opaque(x, y)) continue;
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * kSize + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
      ++marked;
    }
  auto png = engine::codec::PngEncode(img);
  if (!png) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
  std::printf("scenerygen: %s, %d places\n", path.filename().string().c_str(), marked);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: scenerygen OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const float c = (kSize - 1) / 2.0f;
  bool ok = Write(out / "scenery_scatter.png", [](int x, int y) { return Hash(x, y, 1u) < 0.03f; });
  ok = ok && Write(out / "scenery_belt.png", [c](int x, int y) {
    const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dy, dx);
    // The belt wanders in and out and thins in two gaps.
    const float centre = 26.0f + 2.0f * std::sin(3.0f * a + 0.7f);
    const float gap = 0.5f + 0.5f * std::cos(2.0f * a - 1.1f);
    return std::fabs(r - centre) < 3.0f && Hash(x, y, 2u) < 0.08f + 0.18f * gap;
  });
  ok = ok && Write(out / "scenery_clusters.png", [](int x, int y) {
    const float centres[4][3] = {{14.0f, 46.0f, 9.0f}, {50.0f, 40.0f, 7.0f}, {40.0f, 12.0f, 10.0f}, {20.0f, 18.0f, 6.0f}};
    float p = 0.004f;
    for (const auto& k : centres) {
      const float dx = static_cast<float>(x) - k[0], dy = static_cast<float>(y) - k[1];
      p += 0.32f * std::exp(-(dx * dx + dy * dy) / (2.0f * k[2] * k[2]));
    }
    return Hash(x, y, 3u) < p;
  });
  return ok ? 0 : 1;
}
