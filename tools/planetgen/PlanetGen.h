#pragma once
// Deterministic planet content from seeds: density/heat maps, colour maps, crack textures and
// shatter patterns for several kinds of body. Images are float RGBA with row 0 at the bottom.
#include <cstdint>
#include <string>
#include <vector>

namespace planetgen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // 4 floats a pixel, 0..1
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0.0f);
  }
  float* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const float* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

enum class Kind { Rocky, Icy, Molten, Gas, Moon, Asteroid };

struct PlanetRecipe {
  std::string name;
  Kind kind = Kind::Rocky;
  int size = 128;  // map pixels, 64..256
  std::uint32_t seed = 1;
};

// The bodies shipped with the game.
const std::vector<PlanetRecipe>& ShippedPlanets();

// Red: density (0 outside, a one-pixel empty ring always), green: heat, blue: second channel.
Image MakeMap(const PlanetRecipe& recipe);
// The surface paint, sampled with the map's texture coordinates.
Image MakeColourMap(const PlanetRecipe& recipe);
// Red: how much extra density an impact cuts along crack lines.
Image MakeCracks(const PlanetRecipe& recipe);
// Red 1 on lines at least two pixels wide that cut the body into a few dozen pieces.
Image MakeShatter(const PlanetRecipe& recipe);

// 8-bit PNG of an image (rows flipped to top-first). Returns false on failure.
bool WritePng(const Image& image, const std::string& path);

}  // namespace planetgen
