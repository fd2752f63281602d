/*
 * Makes the pixel maps of planets, moons and asteroids from a recipe of kind, size and seed.
 * Everything random comes from one integer hash, built up into value noise, fractal noise and cell
 * patterns, so a recipe gives the same maps each time. ShapeOf derives the body's outline and
 * radius, and the material, colour and shatter maps all call it so that they line up. Layers add
 * different offsets to the seed to get unrelated noise. The maps hold floats, which WritePng turns
 * into bytes, flipping the rows.
 */
#include "tools/planetgen/PlanetGen.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/codec/Png.h"

namespace planetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// Works in unsigned arithmetic, where negative coordinates and overflow wrap in a defined way. A
// change to any constant here changes every map.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  // The top 24 bits fit a float exactly, and the divisor is the largest such value, so both 0 and
  // 1 can occur.
  return static_cast<float>(Hash(x, y, seed) >> 8) / 16777215.0f;
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float ValueNoise(float x, float y, std::uint32_t seed) {
  // Floor, not a plain cast, keeps negative positions right: -0.25 lies in cell -1 at offset 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  const float top = a + (b - a) * tx;
  const float bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// Fractal noise in 0..1.
float Fbm(float x, float y, std::uint32_t seed, int octaves = 5) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 1013u) * amp;
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  // Dividing by the summed weights keeps the range at 0..1 for any number of octaves; five add up
  // to only 0.96875.
  return sum / norm;
}

// Ridges: 1 on the noise's mid-line, falling off either side.
float Ridge(float x, float y, std::uint32_t seed) {
  // The ridge reaches zero where the noise is 0.125 from its middle; noise of 0.55 gives 0.6.
  return 1.0f - std::min(1.0f, std::fabs(Fbm(x, y, seed, 4) - 0.5f) * 8.0f);
}

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
  // The clamp lets callers pass weights that overshoot 0..1.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Hex(std::uint32_t v) {
  return {static_cast<float>(v >> 16 & 255) / 255.0f, static_cast<float>(v >> 8 & 255) / 255.0f,
          static_cast<float>(v & 255) / 255.0f};
}

// Body shape: the distance from the centre at which solid ends, per direction.
struct Shape {
  float cx, cy, radius;
  float roughness;
  std::uint32_t seed;
  // Samples the noise along a circle, so the outline closes without a step where the angle wraps
  // from pi to -pi. The result stays within radius times 1 - roughness to 1 + roughness.
  float EdgeAt(float angle) const {
    const float u = std::cos(angle) * 1.7f + 5.0f, v = std::sin(angle) * 1.7f + 5.0f;
    return radius * (1.0f - roughness + roughness * 2.0f * Fbm(u, v, seed, 4));
  }
};

// Dividing by 1 + rough leaves room for the highest bump. A 64-pixel moon has half 32 and radius
// 28 / 1.05 = 26.7, so its edge never lies more than 28 pixels from the centre.
Shape ShapeOf(const PlanetRecipe& s) {
  const float half = static_cast<float>(s.size) * 0.5f;
  float rough = 0.03f;
  if (s.kind == Kind::Asteroid) rough = 0.22f;
  if (s.kind == Kind::Moon) rough = 0.05f;
  if (s.kind == Kind::Gas) rough = 0.01f;
  // Three pixels of margin: the empty ring plus a soft edge the meshing needs outside the solid.
  const float radius = (half - 4.0f) / (1.0f + rough);
  return {half, half, radius, rough, s.seed * 7u + 3u};
}

struct Crater {
  float x, y, r;
};
// The second hash argument separates angle, distance and size, so each crater gets three unrelated
// numbers. Kinds not named in the count get an empty list.
std::vector<Crater> Craters(const PlanetRecipe& s, const Shape& sh) {
  std::vector<Crater> out;
  const int count = s.kind == Kind::Moon ? 14 : (s.kind == Kind::Asteroid ? 6 : (s.kind == Kind::Rocky ? 4 : 0));
  for (int i = 0; i < count; ++i) {
    const float a = Hash01(i, 1, s.seed) * 2.0f * kPi;
    // The square root spreads the centres evenly over the area; without it they would crowd the
    // middle.
    const float d = std::sqrt(Hash01(i, 2, s.seed)) * sh.radius * 0.85f;
    const float r = sh.radius * (0.06f + 0.14f * Hash01(i, 3, s.seed));
    out.push_back({sh.cx + std::cos(a) * d, sh.cy + std::sin(a) * d, r});
  }
  return out;
}

}  // namespace

const std::vector<PlanetRecipe>& ShippedPlanets() {
  static const std::vector<PlanetRecipe> planets = {
      {"rocky_256", Kind::Rocky, 256, 11},   {"rocky_128", Kind::Rocky, 128, 12}, {"icy_160", Kind::Icy, 160, 21},
      {"molten_128", Kind::Molten, 128, 31}, {"gas_224", Kind::Gas, 224, 41},    {"moon_64", Kind::Moon, 64, 51},
      {"asteroid_64", Kind::Asteroid, 64, 61}, {"asteroid_96", Kind::Asteroid, 96, 62},
  };
  return planets;
}

// Fills red with a solidity profile by depth, green with heat, blue with surface variation, and
// alpha with 1. The outermost ring and pixels well outside the edge are skipped and keep what
// Resize left there.
Image MakeMap(const PlanetRecipe& s) {
  Image img;
  img.Resize(s.size, s.size);
  const Shape sh = ShapeOf(s);
  const auto craters = Craters(s, sh);
  const float scale = 6.0f / static_cast<float>(s.size);
  for (int y = 1; y < s.size - 1; ++y) {
    for (int x = 1; x < s.size - 1; ++x) {
      const float dx = static_cast<float>(x) - sh.cx + 0.5f, dy = static_cast<float>(y) - sh.cy + 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float edge = sh.EdgeAt(std::atan2(dy, dx));
      const float depth = edge - r;  // pixels below the surface
      // The red ramp below reaches zero at this same depth, so the two numbers belong together.
      if (depth < -2.5f) continue;
      const float n = Fbm(static_cast<float>(x) * scale, static_cast<float>(y) * scale, s.seed);
      const float rel = std::clamp(r / std::max(edge, 1.0f), 0.0f, 1.0f);
      // Soft surface over ~2.5 px; below it a hard crust, a softer mantle with pockets, a dense core.
      float red = std::clamp((depth + 2.5f) / 3.5f, 0.0f, 1.0f) * 0.82f;
      if (depth > 1.0f) {
        // Crust fades from 0.9 at depth 1 to the mantle value at depth 6. With n = 0.5 the mantle
        // is 0.75, so depth 3.5 gives 0.825. The core then lifts red towards 1 as rel falls from
        // 0.35 to 0.15.
        const float crust = std::clamp(1.0f - (depth - 1.0f) / 5.0f, 0.0f, 1.0f);
        const float mantle = 0.66f + 0.18f * n;
        const float core = std::clamp((0.35f - rel) / 0.2f, 0.0f, 1.0f);
        red = mantle + (0.9f - mantle) * crust;
        red = red + (1.0f - red) * core;
      }
      float heat = std::clamp((0.3f - rel) / 0.3f, 0.0f, 1.0f) * 0.4f;
      float blue = Fbm(static_cast<float>(x) * scale * 2.0f + 9.0f, static_cast<float>(y) * scale * 2.0f, s.seed + 5u);
      switch (s.kind) {
        case Kind::Rocky: break;
        case Kind::Icy:
          // Capped after the core was blended in, so an icy body's core stops at 0.85 too.
          red = std::min(red, 0.85f);
          heat *= 0.3f;
          blue = 0.6f + 0.4f * blue;
          break;
        case Kind::Molten: {
          const float seam = Ridge(static_cast<float>(x) * scale * 1.5f, static_cast<float>(y) * scale * 1.5f, s.seed + 9u);
          // Seam heat fades in over the first three pixels, so the rim stays cool: a full seam at
          // depth 1.5 gives 0.45. Taking the larger value keeps the core's own heat.
          heat = std::max(heat * 1.4f, seam * 0.9f * std::clamp(depth / 3.0f, 0.0f, 1.0f));
          if (depth > 1.0f) red = std::max(0.65f, red - seam * 0.12f);
          break;
        }
        case Kind::Gas: {
          const float band = 0.5f + 0.5f * std::sin(static_cast<float>(y) * scale * 9.0f + n * 6.0f);
          // Replaces the crust and core worked out above, so a gas body is 0.68 to 0.76 throughout
          // below its soft edge.
          red = depth > 1.0f ? 0.68f + 0.08f * band : red;
          heat *= 0.5f;
          blue = band;
          break;
        }
        case Kind::Moon:
        case Kind::Asteroid:
          heat *= 0.2f;
          break;
      }
      // A crater lowers blue by up to 0.6 at its centre and raises it by 0.25 around the rim. The
      // two overlap from 0.85 to 1: at 0.9 the net change is +0.19 before clamping.
      for (const Crater& c : craters) {
        const float cd = std::hypot(static_cast<float>(x) - c.x, static_cast<float>(y) - c.y) / c.r;
        if (cd < 1.0f) blue = std::max(0.0f, blue - (1.0f - cd) * 0.6f);
        if (cd > 0.85f && cd < 1.15f) blue = std::min(1.0f, blue + 0.25f);
      }
      float* p = img.At(x, y);
      p[0] = red;
      p[1] = std::clamp(heat, 0.0f, 1.0f);
      p[2] = std::clamp(blue, 0.0f, 1.0f);
      p[3] = 1.0f;
    }
  }
  return img;
}

// Colours every pixel, also outside the body, with no cut at the outline. Here rel is measured
// against the mean radius, not the uneven edge, so it can pass 1 inside a bump.
Image MakeColourMap(const PlanetRecipe& s) {
  Image img;
  img.Resize(s.size, s.size);
  const float scale = 5.0f / static_cast<float>(s.size);
  const Shape sh = ShapeOf(s);
  for (int y = 0; y < s.size; ++y) {
    for (int x = 0; x < s.size; ++x) {
      const float fx = static_cast<float>(x) * scale, fy = static_cast<float>(y) * scale;
      const float n = Fbm(fx, fy, s.seed + 100u);
      const float m = Fbm(fx * 3.0f, fy * 3.0f, s.seed + 200u);
      const float rel = std::hypot(static_cast<float>(x) - sh.cx, static_cast<float>(y) - sh.cy) / sh.radius;
      Rgb c{};
      switch (s.kind) {
        case Kind::Rocky: {
          // Highlands and lowlands from noise, faint strata, green where the ground is low and
          // near the surface, a darker mantle towards the core.
          const float ground = Fbm(fx * 0.8f + 3.0f, fy * 0.8f, s.seed + 150u);
          // Without the noise term the rings would repeat every 2 pi / 40, about 0.16 of the
          // radius.
          const float strata = 0.5f + 0.5f * std::sin(rel * 40.0f + n * 14.0f);
          c = Mix(Hex(0x5a3d26), Hex(0xb8895a), std::clamp((ground - 0.35f) * 2.2f, 0.0f, 1.0f));
          c = Mix(c, Hex(0x8c6a48), strata * 0.18f);
          // Both factors must be above zero for any green: ground 0.35 and rel 0.8 give 0.5 each,
          // so a quarter of the green is mixed in. Later mixes cover earlier ones, so the order of
          // these lines matters.
          c = Mix(c, Hex(0x4d6b35), std::clamp((0.45f - ground) * 5.0f, 0.0f, 1.0f) * std::clamp((rel - 0.7f) * 5.0f, 0.0f, 1.0f));
          c = Mix(c, Hex(0x2e211a), std::clamp((0.45f - rel) * 2.5f, 0.0f, 1.0f));
          c = Mix(c, Hex(0xe0cda8), std::clamp((m - 0.62f) * 3.0f, 0.0f, 1.0f) * 0.5f);
          break;
        }
        case Kind::Icy: {
          c = Mix(Hex(0xcfe8f5), Hex(0x7fb7d9), n);
          c = Mix(c, Hex(0xffffff), std::clamp((m - 0.6f) * 4.0f, 0.0f, 1.0f));
          c = Mix(c, Hex(0x2c5f8a), std::clamp((0.45f - rel) * 2.5f, 0.0f, 1.0f));
          break;
        }
        case Kind::Molten: {
          c = Mix(Hex(0x1f1a1c), Hex(0x3d2b27), n);
          c = Mix(c, Hex(0x8a2d12), std::clamp((m - 0.55f) * 3.0f, 0.0f, 1.0f));
          break;
        }
        case Kind::Gas: {
          // Over the image this runs 5 * 10.8 = 54 radians, the same as 6 * 9 in MakeMap, so the
          // colour bands keep the material bands' spacing. Change one scale and the other has to
          // follow.
          const float band = 0.5f + 0.5f * std::sin(fy * 9.0f * 1.2f + n * 5.0f);
          c = Mix(Hex(0xe8cfa0), Hex(0xb3643a), band);
          c = Mix(c, Hex(0xf6ead2), std::clamp((m - 0.6f) * 3.0f, 0.0f, 1.0f));
          // Stretching the vertical distance by 1.8 makes the spot a flat oval, 0.12 of the radius
          // to either side but only about 0.07 up and down.
          const float storm = std::hypot(static_cast<float>(x) - sh.cx * 1.3f, (static_cast<float>(y) - sh.cy * 0.7f) * 1.8f);
          c = Mix(c, Hex(0xa8321e), std::clamp(1.0f - storm / (sh.radius * 0.12f), 0.0f, 1.0f));
          break;
        }
        case Kind::Moon: {
          c = Mix(Hex(0x77787c), Hex(0xb9b8b4), n);
          c = Mix(c, Hex(0x55565a), std::clamp((m - 0.6f) * 3.0f, 0.0f, 1.0f));
          break;
        }
        case Kind::Asteroid: {
          c = Mix(Hex(0x4a4038), Hex(0x807060), n);
          c = Mix(c, Hex(0x9a8a70), std::clamp((m - 0.65f) * 3.0f, 0.0f, 1.0f));
          break;
        }
      }
      float* p = img.At(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 1.0f;
    }
  }
  return img;
}

namespace {
// Distance to the nearest and second-nearest of jittered seed points (cell size `cell`).
void Voronoi(float x, float y, float cell, std::uint32_t seed, float& f1, float& f2) {
  const int cx = static_cast<int>(std::floor(x / cell)), cy = static_cast<int>(std::floor(y / cell));
  f1 = f2 = 1e9f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const float px = (static_cast<float>(cx + i) + 0.15f + 0.7f * Hash01(cx + i, cy + j, seed)) * cell;
      const float py = (static_cast<float>(cy + j) + 0.15f + 0.7f * Hash01(cx + i, cy + j, seed + 1u)) * cell;
      const float d = std::hypot(x - px, y - py);
      if (d < f1) {
        // The old nearest has to move to f2 before f1 is overwritten.
        f2 = f1;
        f1 = d;
      } else if (d < f2) {
        f2 = d;
      }
    }
}
}  // namespace

Image MakeCracks(const PlanetRecipe& s) {
  Image img;
  img.Resize(s.size, s.size);
  // The floor of 6 pixels matters for small bodies: 64 / 14 would be 4.6, while 256 gives 18.3.
  const float cell = std::max(6.0f, static_cast<float>(s.size) / 14.0f);
  for (int y = 0; y < s.size; ++y)
    for (int x = 0; x < s.size; ++x) {
      float f1, f2;
      // Shifts the sample point by up to 0.3 of a cell, which bends the otherwise straight
      // borders.
      const float wx = static_cast<float>(x) + (Fbm(x * 0.08f, y * 0.08f, s.seed + 300u) - 0.5f) * cell * 0.6f;
      const float wy = static_cast<float>(y) + (Fbm(x * 0.08f + 4.0f, y * 0.08f, s.seed + 301u) - 0.5f) * cell * 0.6f;
      Voronoi(wx, wy, cell, s.seed + 400u, f1, f2);
      // Full strength on the border, gone where the two distances differ by 1.6 pixels.
      const float line = std::clamp(1.0f - (f2 - f1) / 1.6f, 0.0f, 1.0f);
      const float grain = Fbm(x * 0.3f, y * 0.3f, s.seed + 500u);
      float* p = img.At(x, y);
      p[0] = std::clamp(line * 0.45f + grain * 0.08f, 0.0f, 1.0f);
      p[1] = p[0];
      p[2] = p[0];
      p[3] = 1.0f;
    }
  return img;
}

// Marks the borders between large pieces with 1 and everything else with 0, with no soft edge. A
// 256-pixel rocky body has a radius of about 120, so a cell is about 39 pixels wide.
Image MakeShatter(const PlanetRecipe& s) {
  Image img;
  img.Resize(s.size, s.size);
  const Shape sh = ShapeOf(s);
  // About 30 pieces over the disc: cell area = disc area / 30.
  const float cell = std::sqrt(kPi * sh.radius * sh.radius / 30.0f);
  for (int y = 0; y < s.size; ++y)
    for (int x = 0; x < s.size; ++x) {
      float f1, f2;
      const float wx = static_cast<float>(x) + (Fbm(x * 0.05f, y * 0.05f, s.seed + 600u) - 0.5f) * cell * 0.5f;
      const float wy = static_cast<float>(y) + (Fbm(x * 0.05f + 7.0f, y * 0.05f, s.seed + 601u) - 0.5f) * cell * 0.5f;
      Voronoi(wx, wy, cell, s.seed + 700u, f1, f2);
      // At least two pixels wide: cells either side of a one-pixel line would still touch.
      const float v = (f2 - f1) < 4.2f ? 1.0f : 0.0f;
      float* p = img.At(x, y);
      p[0] = v;
      p[1] = v;
      p[2] = v;
      p[3] = 1.0f;
    }
  return img;
}

bool WritePng(const Image& image, const std::string& path) {
  engine::codec::Image out;
  out.width = static_cast<std::uint32_t>(image.width);
  out.height = static_cast<std::uint32_t>(image.height);
  out.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const float* p = image.At(x, y);
      // Row 0 of the map becomes the last row of the PNG: with height 256, y = 0 lands in row 255.
      std::uint8_t* q = &out.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
      for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f));
    }
  auto bytes = engine::codec::PngEncode(out);
  if (!bytes) return false;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
  // A path that could not be opened shows up here, since writing to a failed stream does nothing
  // but keep it failed.
  return static_cast<bool>(f);
}

}  // namespace planetgen
