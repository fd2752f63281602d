// Writes the interface icon atlas: every icon as a signed distance field (white, with the
// distance in alpha) in a grid of cells, and a JSON index of where each one sits.
//   icongen <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/codec/Png.h"
#include "tools/icongen/Icons.h"

namespace {
constexpr int kCell = 128;       // pixels per icon
constexpr int kColumns = 8;
constexpr float kSpread = 12.0f;  // pixels of distance from the edge to fully in or out
constexpr int kMargin = 6;        // pixels between the icon's unit square and the cell edge
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: icongen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const auto& icons = icongen::AllIcons();
  const int rows = static_cast<int>((icons.size() + kColumns - 1) / kColumns);
  engine::codec::Image image;
  image.width = kColumns * kCell;
  image.height = static_cast<uint32_t>(rows * kCell);
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  const float unit = (kCell - 2.0f * kMargin) * 0.5f;  // pixels per icon unit

  std::string index = "{\n  \"cell\": " + std::to_string(kCell) + ",\n  \"width\": " + std::to_string(image.width) +
                      ",\n  \"height\": " + std::to_string(image.height) + ",\n  \"icons\": {\n";
  for (size_t i = 0; i < icons.size(); ++i) {
    const int cx = static_cast<int>(i % kColumns) * kCell, cy = static_cast<int>(i / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        // Cell pixel centre to icon units, y up.
        const glm::vec2 p{(x + 0.5f - kCell * 0.5f) / unit, (kCell * 0.5f - (y + 0.5f)) / unit};
        const float dPixels = icons[i].distance(p) * unit;
        const float a = std::clamp(0.5f - dPixels / (2.0f * kSpread), 0.0f, 1.0f);
        uint8_t* px = &image.rgba[(static_cast<size_t>(cy + y) * image.width + static_cast<size_t>(cx + x)) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
      }
    index += "    \"" + icons[i].name + "\": [" + std::to_string(cx) + ", " + std::to_string(cy) + "]";
    index += i + 1 < icons.size() ? ",\n" : "\n";
  }
  index += "  }\n}\n";

  auto png = engine::codec::PngEncode(image, 9);
  if (!png.IsOk()) {
    std::fprintf(stderr, "icongen: could not encode the atlas\n");
    return 1;
  }
  std::ofstream(out / "icons.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
  std::ofstream(out / "icons.json") << index;
  std::printf("icongen: %zu icons, %ux%u\n", icons.size(), image.width, image.height);
  return 0;
}
