/*
 * Paints a square crack picture in two stages and encodes it as a PNG. Lines are first collected
 * as Segment records in pixel coordinates: cracks started near the centre, then broken rings
 * around it. Each pixel then takes its strongest segment and turns that, with its distance from
 * the centre, into the cut, scorch and crack channels. One Rng runs through the whole first stage,
 * so adding, dropping or moving a draw changes the numbers drawn after it.
 */
#include "tools/blastgen/BlastCracks.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/codec/Png.h"

namespace blastgen {
namespace {

constexpr float kPi = 3.14159265f;

struct Rng {
  std::uint32_t s;
  // The low bits of this kind of generator repeat with short periods, so the top 24 are used; they
  // fit a float exactly and the result stays below 1.
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Distance from p to the segment ab.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // A zero-length segment would divide by zero; t = 0 measures to its point a instead.
  float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float qx = ax + dx * t - px, qy = ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy);
}

struct Segment {
  float ax, ay, bx, by, width, strength;
};

// A crack wanders outwards from `r0` with small turns and now and then forks.
void Crack(Rng& rng, std::vector<Segment>& out, float cx, float cy, float angle, float r0, float r1, float width,
           int depth) {
  float x = cx + std::cos(angle) * r0, y = cy + std::sin(angle) * r0;
  float heading = angle;
  float travelled = r0;
  const float step = 3.0f;
  while (travelled < r1) {
    heading += rng.Range(-0.28f, 0.28f);
    // Cracks run away from the centre: pull the heading back towards the radial direction.
    const float radial = std::atan2(y - cy, x - cx);
    heading += (radial - heading) * 0.25f;
    const float nx = x + std::cos(heading) * step, ny = y + std::sin(heading) * step;
    // tip is 1 at r0 and nears 0 at r1, taking the width down to 45% and the strength to 55%.
    const float tip = 1.0f - (travelled - r0) / std::max(r1 - r0, 1.0f);
    out.push_back({x, y, nx, ny, width * (0.45f + 0.55f * tip), 0.55f + 0.45f * tip});
    x = nx;
    y = ny;
    travelled = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // Depths 0 and 1 may fork and depth 2 may not, which bounds the recursion. If the last step
    // already passed r1, the fork's range is empty and it draws nothing.
    if (depth < 2 && rng.Next() < 0.07f)
      Crack(rng, out, cx, cy, radial + rng.Range(-0.5f, 0.5f), travelled, std::min(r1, travelled + rng.Range(8, 22)),
            width * 0.6f, depth + 1);
  }
}

}  // namespace

Image MakeBlastCracks(int size, std::uint32_t seed) {
  Image img;
  img.width = img.height = size;
  img.rgba.assign(static_cast<size_t>(size) * size * 4, 0.0f);
  Rng rng{seed};
  const float c = static_cast<float>(size / 2);
  const float radius = c - 1.0f;
  std::vector<Segment> segments;
  constexpr int kMainCracks = 26;
  for (int i = 0; i < kMainCracks; ++i) {
    // A jitter of 0.35 either way keeps neighbours at least 0.3 of a slot apart.
    const float a = 2.0f * kPi * (static_cast<float>(i) + rng.Range(-0.35f, 0.35f)) / kMainCracks;
    Crack(rng, segments, c, c, a, rng.Range(6.0f, 12.0f), radius * rng.Range(0.7f, 0.97f), rng.Range(1.6f, 2.6f), 0);
  }
  // Broken rings where the shock front paused.
  for (float ringRadius : {20.0f, 34.0f, 49.0f}) {
    float a = rng.Range(0.0f, 2.0f * kPi);
    const float end = a + 2.0f * kPi;
    while (a < end) {
      const float arc = rng.Range(0.25f, 0.7f);
      const float rr = ringRadius + rng.Range(-2.0f, 2.0f);
      for (float t = a; t < a + arc; t += 0.08f) {
        // Both radii are drawn anew for each chord, so the chords of one arc do not quite meet and
        // the ring looks ragged.
        const float r0 = rr + rng.Range(-0.8f, 0.8f), r1 = rr + rng.Range(-0.8f, 0.8f);
        segments.push_back({c + std::cos(t) * r0, c + std::sin(t) * r0, c + std::cos(t + 0.08f) * r1,
                            c + std::sin(t + 0.08f) * r1, 1.3f, 0.7f});
      }
      a += arc + rng.Range(0.2f, 0.9f);
    }
  }

  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float r = std::sqrt((px - c) * (px - c) + (py - c) * (py - c));
      float crack = 0.0f;
      for (const Segment& s : segments) {
        const float d = SegmentDistance(px, py, s.ax, s.ay, s.bx, s.by);
        // Taking the maximum keeps crossing lines from adding up.
        if (d < s.width) crack = std::max(crack, s.strength * (1.0f - d / s.width));
      }
      // For size 128 the radius is 63: the factor is 1 up to r = 59 and 0 from r = 63.
      const float edge = std::clamp((radius - r) / 4.0f, 0.0f, 1.0f);
      const float depth = 1.0f / std::max(r, 1.0f);
      // The crater at the centre is cleared outright.
      const float crater = std::clamp((15.0f - r) / 6.0f, 0.0f, 1.0f);
      // On a full-strength crack at r = 30 this gives 15 / 30 + 0.9 / 30 = 0.53, against 0.03 on
      // the ground beside it.
      const float cut = std::clamp(crater + crack * 15.0f * depth + 0.9f * depth, 0.0f, 1.0f) * edge;
      const float scorch = std::clamp((1.2f * std::pow(1.0f - r / radius, 1.4f) + crack * 0.6f) * depth * 6.0f, 0.0f, 1.0f) * edge;
      float* p = img.At(x, y);
      p[0] = cut;
      p[1] = scorch;
      p[2] = crack;
      p[3] = 1.0f;
    }
  return img;
}

bool WritePng(const Image& image, const char* path) {
  engine::codec::Image out;
  out.width = static_cast<std::uint32_t>(image.width);
  out.height = static_cast<std::uint32_t>(image.height);
  out.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const float* p = image.At(x, y);
      std::uint8_t* q = &out.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
      for (int k = 0; k < 4; ++k) q[k] = static_cast<std::uint8_t>(std::lround(std::clamp(p[k], 0.0f, 1.0f) * 255.0f));
    }
  auto bytes = engine::codec::PngEncode(out);
  if (!bytes) return false;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
  return static_cast<bool>(f);
}

}  // namespace blastgen
