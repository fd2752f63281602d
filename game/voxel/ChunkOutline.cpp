#include "game/voxel/ChunkOutline.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/Capacity.h"
#include "game/voxel/VoxelCell.h"
#include "game/voxel/VoxelLookup.h"

namespace {

// Four points at a time, each lane doing exactly the scalar arithmetic (IEEE single precision
// lane by lane), so the result is the same to the bit.
using OutlineLanes = float __attribute__((vector_size(16)));
using OutlineMask = std::int32_t __attribute__((vector_size(16)));
constexpr int outlineLanes = 4;

OutlineLanes OutlineLoad(const float* p) {
  OutlineLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

OutlineMask OutlineBits(OutlineLanes v) {
  OutlineMask m;
  std::memcpy(&m, &v, sizeof m);
  return m;
}

OutlineLanes OutlineFloats(OutlineMask m) {
  OutlineLanes v;
  std::memcpy(&v, &m, sizeof v);
  return v;
}

// The squared distances of points lo..hi-1 (coordinates in xs and ys, readable a few lanes
// past hi) from the segment from a to b, as glm::length would square them, so that their roots
// are the distances bit for bit; returns the greatest (0 when there is none).
float OutlineSegmentDistances2(const float* xs, const float* ys, int lo, int hi, glm::vec2 a, glm::vec2 b, float* out) {
  const float abx = b.x - a.x, aby = b.y - a.y;
  const float len2 = abx * abx + aby * aby;
  // Where the chord has no length the point's own distance from a is wanted.
  const OutlineMask useT = OutlineMask{} + (len2 > 0.0f ? -1 : 0);
  const OutlineLanes ax = OutlineLanes{} + a.x, ay = OutlineLanes{} + a.y;
  const OutlineLanes vx = OutlineLanes{} + abx, vy = OutlineLanes{} + aby, vlen2 = OutlineLanes{} + len2;
  const OutlineLanes zero = OutlineLanes{}, one = OutlineLanes{} + 1.0f;
  const OutlineMask lane = {0, 1, 2, 3}, end = OutlineMask{} + hi;
  OutlineLanes most = zero;
  for (int k = lo; k < hi; k += outlineLanes) {
    const OutlineLanes px = OutlineLoad(xs + k), py = OutlineLoad(ys + k);
    const OutlineLanes u = (((px - ax) * vx) + ((py - ay) * vy)) / vlen2;
    // std::clamp(u, 0, 1): below 0 gives 0, above 1 gives 1, anything else (NaN too) stays.
    const OutlineMask above = one < u, below = u < zero;
    const OutlineLanes t = OutlineFloats(((above & OutlineBits(one)) | (~above & OutlineBits(u))) & ~below & useT);
    const OutlineLanes dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    const OutlineLanes d2 = dx * dx + dy * dy;
    std::memcpy(out + k, &d2, sizeof d2);
    // Lanes past the span's end hold whatever the padding gives; a NaN is never the greatest.
    const OutlineMask greater = (d2 > most) & ((OutlineMask{} + k) + lane < end);
    most = OutlineFloats((greater & OutlineBits(d2)) | (~greater & OutlineBits(most)));
  }
  // No NaN and no negative zero among them, so the order they are compared in does not matter.
  float best = 0.0f;
  for (int i = 0; i < outlineLanes; ++i) best = most[i] > best ? most[i] : best;
  return best;
}

// The next float towards zero from a positive one.
float OutlineFloatBelow(float x) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) - 1u); }

float OutlineTurn(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

size_t OutlineTableSize(size_t segments) { return std::bit_ceil(2 * segments + 16); }

// The crossings of each marching-squares case: for each edge the surface leaves the solid by,
// the edge it comes back by. Around the cell counter-clockwise, the surface leaves where an
// edge runs from a solid corner to an empty one and comes back at the next edge that runs the
// other way; so the solid lies to the left of every segment, and saddles join their solid
// corners, as the triangles do.
struct OutlineCrossings {
  std::uint8_t count = 0;
  std::uint8_t leave[2]{}, back[2]{};
};

const std::array<OutlineCrossings, 16>& OutlineCrossingTable() {
  static const std::array<OutlineCrossings, 16> table = [] {
    std::array<OutlineCrossings, 16> out{};
    for (int config = 0; config < 16; ++config) {
      auto solid = [config](int corner) { return (config >> corner & 1) != 0; };
      for (int e = 0; e < 4; ++e) {
        if (!(solid(VoxelLookup::EdgeIndexes[e][0]) && !solid(VoxelLookup::EdgeIndexes[e][1]))) continue;
        int back = -1;
        for (int step = 1; step < 4 && back < 0; ++step) {
          const int f = (e + step) % 4;
          if (!solid(VoxelLookup::EdgeIndexes[f][0]) && solid(VoxelLookup::EdgeIndexes[f][1])) back = f;
        }
        if (back < 0) continue;
        OutlineCrossings& c = out[static_cast<size_t>(config)];
        c.leave[c.count] = static_cast<std::uint8_t>(e);
        c.back[c.count] = static_cast<std::uint8_t>(back);
        ++c.count;
      }
    }
    return out;
  }();
  return table;
}

// The corner densities of the cell at point p, in CornerTableInt order; a cell the outline
// takes has all four corners inside the grid.
void OutlineSquare(const float* density, int p, int stride, float* square) {
  const size_t at = static_cast<size_t>(p), up = static_cast<size_t>(stride);
  square[0] = density[at];
  square[1] = density[at + up];
  square[2] = density[at + up + 1];
  square[3] = density[at + 1];
}

// The crossing on edge e, through the shared vertex rules with the point known at compile time.
[[gnu::flatten]] glm::vec2 OutlineCrossing(int e, glm::ivec2 c, const float* square, glm::vec2 offset, float iso) {
  glm::vec3 v;
  switch (e) {
    case 0: v = VoxelCell::Vertex(c, square, 1, offset, iso); break;
    case 1: v = VoxelCell::Vertex(c, square, 3, offset, iso); break;
    case 2: v = VoxelCell::Vertex(c, square, 5, offset, iso); break;
    default: v = VoxelCell::Vertex(c, square, 7, offset, iso); break;
  }
  return glm::vec2(v.x, v.y);
}

}  // namespace

ChunkOutline::Scratch& ChunkOutline::Shared() {
  static thread_local Scratch scratch;
  return scratch;
}

void ChunkOutline::Build(const VoxelGrid& grid, const std::vector<int>& points) {
  Scratch& t = Shared();
  t.segments.clear();
  polygons_.clear();
  points_.clear();
  chains_ = 0;
  const int stride = grid.sizeY + 1;
  const float iso = grid.isoSurface;
  const float* density = grid.density.data();
  const std::array<OutlineCrossings, 16>& crossings = OutlineCrossingTable();
  const std::int8_t* cases = grid.squareConfiguration.data();
  for (const int p : points) {
    const glm::ivec2 c = grid.GetCoords(p);
    if (c.x >= grid.sizeX || c.y >= grid.sizeY) continue;
    // The case the mesh was built with, where the grid still holds it.
    int config = cases[p];
    if (config == 0 || config == 15) continue;
    float square[4];
    OutlineSquare(density, p, stride, square);
    if (config < 0) {
      config = 0;
      for (int k = 0; k < 4; ++k) config |= static_cast<int>(square[k] > iso) << k;
      if (config == 0 || config == 15) continue;
    }
    const OutlineCrossings& cross = crossings[static_cast<size_t>(config & 15)];
    const std::uint32_t up = static_cast<std::uint32_t>(p);
    const std::uint32_t edgeKey[4] = {2 * up, 2 * (up + static_cast<std::uint32_t>(stride)) + 1, 2 * (up + 1), 2 * up + 1};
    for (int k = 0; k < cross.count; ++k) {
      const int e = cross.leave[k], back = cross.back[k];
      t.segments.push_back({edgeKey[e], edgeKey[back], OutlineCrossing(e, c, square, grid.offset, iso), p,
                            static_cast<std::uint8_t>(back)});
    }
  }

  const size_t n = t.segments.size();
  segmentCount_ = n;
  Chain(n);
  // Open chains first (the surface runs on into cells of another chunk), then the loops.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      if (t.visited[i] || (pass == 0 && t.hasPrevious[i])) continue;
      t.chain.clear();
      int s = static_cast<int>(i);
      int last = s;
      while (s >= 0 && !t.visited[static_cast<size_t>(s)]) {
        t.visited[static_cast<size_t>(s)] = 1;
        t.chain.push_back(t.segments[static_cast<size_t>(s)].a);
        last = s;
        s = t.next[static_cast<size_t>(s)];
      }
      const bool closed = s == static_cast<int>(i);
      if (!closed) {
        const Segment& end = t.segments[static_cast<size_t>(last)];
        float square[4];
        OutlineSquare(density, end.cell, stride, square);
        t.chain.push_back(OutlineCrossing(end.back, grid.GetCoords(end.cell), square, grid.offset, iso));
      }
      ++chains_;
      Simplify(closed);
      EmitPolygons(closed);
    }
  // Room for a surface that grows by a crater or two before the next rebuild, so a warm
  // chunk's outline does not allocate.
  engine::KeepSpareRoom(t.next, n);
  for (auto* v : {&t.hasPrevious, &t.visited, &t.keep}) engine::KeepSpareRoom(*v, n + 1);
  for (auto* v : {&t.chain, &t.kept, &t.normals}) engine::KeepSpareRoom(*v, n + 1);
  for (auto* v : {&t.xs, &t.ys, &t.distances}) engine::KeepSpareRoom(*v, n + 1 + outlineLanes);
  engine::KeepSpareRoom(t.segments, n);
  if (t.starts.capacity() < OutlineTableSize(n + n / 8 + 32)) t.starts.reserve(OutlineTableSize(n + n / 4 + 64));
  engine::KeepSpareRoom(polygons_, polygons_.size());
  engine::KeepSpareRoom(points_, points_.size());
  engine::KeepSpareRoom(t.spans, n);
}

// Each segment goes on with the segment that leaves through the edge it entered by (in the
// neighbouring cell). A hash table of entry edges finds it; two segments entering by one edge
// (a cell listed twice, or neighbours whose stored cases disagree) make the sorted look-up
// decide instead, which picks among them as the outline always has.
void ChunkOutline::Chain(size_t n) {
  Scratch& t = Shared();
  constexpr std::uint32_t empty = ~std::uint32_t{0};
  const size_t size = OutlineTableSize(n);
  const size_t mask = size - 1;
  const int shift = 64 - std::countr_zero(size);
  auto slotOf = [shift](std::uint32_t edge) {
    return static_cast<size_t>((std::uint64_t{edge} * 0x9E3779B97F4A7C15ull) >> shift);
  };
  t.starts.assign(size, {empty, -1});
  bool unique = true;
  for (size_t i = 0; i < n && unique; ++i) {
    const std::uint32_t edge = t.segments[i].from;
    size_t slot = slotOf(edge);
    while (t.starts[slot].segment >= 0 && t.starts[slot].edge != edge) slot = (slot + 1) & mask;
    if (t.starts[slot].segment >= 0) unique = false;
    t.starts[slot] = {edge, static_cast<int>(i)};
  }
  t.next.assign(n, -1);
  t.hasPrevious.assign(n, 0);
  t.visited.assign(n, 0);
  auto link = [&t](size_t i, int to) {
    if (to >= 0 && to != static_cast<int>(i)) {
      t.next[i] = to;
      t.hasPrevious[static_cast<size_t>(to)] = 1;
    }
  };
  if (unique) {
    for (size_t i = 0; i < n; ++i) {
      const std::uint32_t to = t.segments[i].to;
      size_t slot = slotOf(to);
      while (t.starts[slot].segment >= 0 && t.starts[slot].edge != to) slot = (slot + 1) & mask;
      link(i, t.starts[slot].segment);
    }
    return;
  }
  t.starts.clear();
  for (size_t i = 0; i < n; ++i) t.starts.push_back({t.segments[i].from, static_cast<int>(i)});
  std::sort(t.starts.begin(), t.starts.end(), [](const Start& a, const Start& b) { return a.edge < b.edge; });
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t to = t.segments[i].to;
    auto it = std::lower_bound(t.starts.begin(), t.starts.end(), to, [](const Start& s, std::uint32_t e) { return s.edge < e; });
    if (it != t.starts.end() && it->edge == to) link(i, it->segment);
  }
}

void ChunkOutline::Simplify(bool closed) {
  Scratch& t = Shared();
  // Douglas-Peucker; a loop runs from its first point round to it again.
  if (closed) t.chain.push_back(t.chain.front());
  const int last = static_cast<int>(t.chain.size()) - 1;
  const size_t padded = t.chain.size() + outlineLanes;
  t.xs.resize(padded);
  t.ys.resize(padded);
  t.distances.resize(padded);
  for (size_t k = 0; k < t.chain.size(); ++k) {
    t.xs[k] = t.chain[k].x;
    t.ys[k] = t.chain[k].y;
  }
  t.keep.assign(t.chain.size(), 0);
  t.keep[0] = t.keep[static_cast<size_t>(last)] = 1;
  t.spans.clear();
  t.spans.push_back({0, last});
  while (!t.spans.empty()) {
    const glm::ivec2 span = t.spans.back();
    t.spans.pop_back();
    float* d2 = t.distances.data();
    const float most2 = OutlineSegmentDistances2(t.xs.data(), t.ys.data(), span.x + 1, span.y,
                                                 t.chain[static_cast<size_t>(span.x)], t.chain[static_cast<size_t>(span.y)], d2);
    if (!(most2 > 0.0f)) continue;
    const float worst = std::sqrt(most2);
    if (worst <= tolerance) continue;
    // The first point as far as the farthest, judged on the distance as the root rounds it:
    // the root never falls as its square grows, so that is the first square from the least
    // one with the same root.
    float least2 = most2;
    for (float below = OutlineFloatBelow(least2); below > 0.0f && std::sqrt(below) == worst; below = OutlineFloatBelow(below))
      least2 = below;
    int at = span.x + 1;
    while (!(d2[at] >= least2)) ++at;
    t.keep[static_cast<size_t>(at)] = 1;
    t.spans.push_back({span.x, at});
    t.spans.push_back({at, span.y});
  }
  t.kept.clear();
  for (size_t k = 0; k < t.chain.size(); ++k)
    if (t.keep[k]) t.kept.push_back(t.chain[k]);
  if (closed) t.kept.pop_back();
}

// Neighbouring polygons share the inner side at their common point, along the mean of their
// normals, so the band has no gap at a corner; a point where the line turns back keeps each
// side's own normal.
glm::vec2 ChunkOutline::Inward(size_t segment, size_t other) const {
  Scratch& t = Shared();
  const glm::vec2 mean = t.normals[segment] + t.normals[other];
  const float len = glm::length(mean);
  return len > 0.2f ? mean / len : t.normals[segment];
}

void ChunkOutline::EmitPolygons(bool closed) {
  Scratch& t = Shared();
  // Points closer than the shortest segment merge into the earlier one.
  size_t m = 0;
  for (const glm::vec2& p : t.kept)
    if (m == 0 || glm::length(p - t.kept[m - 1]) >= shortestSegment) t.kept[m++] = p;
  if (closed)
    while (m > 1 && glm::length(t.kept[m - 1] - t.kept[0]) < shortestSegment) --m;
  if (m < 2) return;
  const size_t count = closed ? m : m - 1;
  t.normals.clear();
  for (size_t i = 0; i < count; ++i) {
    const glm::vec2 d = t.kept[(i + 1) % m] - t.kept[i];
    t.normals.push_back(glm::vec2(-d.y, d.x) / glm::length(d));  // the solid lies to the left
  }
  const glm::vec2* kept = t.kept.data();
  // The inner end of a polygon whose last segment is `last`.
  auto innerEndOf = [&](size_t last) {
    const size_t after = last + 1 < count ? last + 1 : (closed ? 0 : last);
    return kept[(last + 1) % m] + Inward(last, after) * thickness;
  };
  // Runs of segments turning the same way as the surface around the solid, greedily: each
  // polygon is its surface points, then the inner end, then the inner start, strictly convex
  // and no deeper than `deepest` anywhere. A longer run only adds its last surface corner to
  // the corners already found convex; the corners at the inner points are checked afresh.
  for (size_t first = 0; first < count;) {
    const size_t before = first > 0 ? first - 1 : (closed ? count - 1 : first);
    const glm::vec2 innerStart = kept[first] + Inward(first, before) * thickness;
    const glm::vec2 s0 = kept[first];
    size_t last = first;
    glm::vec2 innerEnd = innerEndOf(first);
    if (first + 1 < count && !(OutlineTurn(innerStart, s0, kept[(first + 1) % m]) <= 1e-3f)) {
      while (last + 1 < count && last + 1 - first < static_cast<size_t>(maxRun)) {
        const size_t run = last + 1;
        const glm::vec2 prev = kept[run % m], end = kept[(run + 1) % m];
        if (OutlineTurn(kept[(run - 1) % m], prev, end) <= 1e-3f) break;
        const glm::vec2 inner = innerEndOf(run);
        if (OutlineTurn(prev, end, inner) <= 1e-3f || OutlineTurn(end, inner, innerStart) <= 1e-3f ||
            OutlineTurn(inner, innerStart, s0) <= 1e-3f)
          break;
        const glm::vec2 chord = innerStart - inner;
        const float len = glm::length(chord);
        if (!(len > 0.0f)) break;
        bool shallow = true;
        for (size_t i = first; i <= run + 1 && shallow; ++i) {
          const glm::vec2 d = kept[i % m] - inner;
          shallow = !(std::fabs(d.x * chord.y - d.y * chord.x) / len > deepest);
        }
        if (!shallow) break;
        last = run;
        innerEnd = inner;
      }
    }
    const int n = static_cast<int>(last - first) + 4;
    polygons_.push_back({static_cast<std::uint32_t>(points_.size()), static_cast<std::uint8_t>(n)});
    for (size_t i = first; i <= last + 1; ++i) points_.push_back(kept[i % m]);
    points_.push_back(innerEnd);
    points_.push_back(innerStart);
    first = last + 1;
  }
}
