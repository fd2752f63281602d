#include "game/voxel/ChunkOutline.h"

#include <algorithm>
#include <cmath>

#include "game/voxel/VoxelCell.h"
#include "game/voxel/VoxelLookup.h"

namespace {

float OutlineSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Room for a surface that grows by a crater or two before the next rebuild, so a warm chunk's
// outline does not allocate.
template <class T>
void OutlineHeadroom(std::vector<T>& v, size_t used) {
  // Grown only when the room left is under half of what it gives, so a surface that keeps
  // growing a little does not reallocate on every rebuild.
  if (v.capacity() < used + used / 8 + 32) v.reserve(used + used / 4 + 64);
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
  for (const int p : points) {
    const glm::ivec2 c = grid.GetCoords(p);
    if (c.x >= grid.sizeX || c.y >= grid.sizeY) continue;
    float square[4];
    int config = 0;
    for (int k = 0; k < 4; ++k) {
      square[k] = grid.GetDensity(c.x + VoxelLookup::CornerTableInt[k].x, c.y + VoxelLookup::CornerTableInt[k].y);
      config |= static_cast<int>(square[k] > iso) << k;
    }
    // The case the mesh was built with, where the grid still holds it.
    if (grid.squareConfiguration[static_cast<size_t>(p)] >= 0) config = grid.squareConfiguration[static_cast<size_t>(p)];
    if (config == 0 || config == 15) continue;
    const std::uint32_t up = static_cast<std::uint32_t>(p);
    const std::uint32_t edgeKey[4] = {2 * up, 2 * (up + static_cast<std::uint32_t>(stride)) + 1, 2 * (up + 1), 2 * up + 1};
    auto solid = [config](int corner) { return (config >> corner & 1) != 0; };
    // Around the cell counter-clockwise, the surface leaves the solid where an edge runs from
    // a solid corner to an empty one and comes back at the next edge that runs the other way;
    // so the solid lies to the left of every segment, and saddles join their solid corners,
    // as the triangles do.
    for (int e = 0; e < 4; ++e) {
      if (!(solid(VoxelLookup::EdgeIndexes[e][0]) && !solid(VoxelLookup::EdgeIndexes[e][1]))) continue;
      int back = -1;
      for (int step = 1; step < 4 && back < 0; ++step) {
        const int f = (e + step) % 4;
        if (!solid(VoxelLookup::EdgeIndexes[f][0]) && solid(VoxelLookup::EdgeIndexes[f][1])) back = f;
      }
      if (back < 0) continue;
      const glm::vec3 a = VoxelCell::Vertex(c, square, 2 * e + 1, grid.offset, iso);
      const glm::vec3 b = VoxelCell::Vertex(c, square, 2 * back + 1, grid.offset, iso);
      t.segments.push_back({edgeKey[e], edgeKey[back], glm::vec2(a.x, a.y), glm::vec2(b.x, b.y)});
    }
  }

  // Chain the segments: each one goes on with the segment that leaves through the edge it
  // entered by (in the neighbouring cell).
  const size_t n = t.segments.size();
  segmentCount_ = n;
  t.starts.clear();
  for (size_t i = 0; i < n; ++i) t.starts.push_back({t.segments[i].from, static_cast<int>(i)});
  std::sort(t.starts.begin(), t.starts.end(), [](const Start& a, const Start& b) { return a.edge < b.edge; });
  t.next.assign(n, -1);
  t.hasPrevious.assign(n, 0);
  t.visited.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t to = t.segments[i].to;
    auto it = std::lower_bound(t.starts.begin(), t.starts.end(), to, [](const Start& s, std::uint32_t e) { return s.edge < e; });
    if (it != t.starts.end() && it->edge == to && it->segment != static_cast<int>(i)) {
      t.next[i] = it->segment;
      t.hasPrevious[static_cast<size_t>(it->segment)] = 1;
    }
  }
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
      if (!closed) t.chain.push_back(t.segments[static_cast<size_t>(last)].b);
      ++chains_;
      Simplify(closed);
      EmitPolygons(closed);
    }
  OutlineHeadroom(t.next, n);
  for (auto* v : {&t.hasPrevious, &t.visited, &t.keep}) OutlineHeadroom(*v, n + 1);
  for (auto* v : {&t.chain, &t.kept, &t.normals}) OutlineHeadroom(*v, n + 1);
  OutlineHeadroom(t.segments, n);
  OutlineHeadroom(t.starts, n);
  OutlineHeadroom(polygons_, polygons_.size());
  OutlineHeadroom(points_, points_.size());
  OutlineHeadroom(t.spans, n);
}

void ChunkOutline::Simplify(bool closed) {
  Scratch& t = Shared();
  // Douglas-Peucker; a loop runs from its first point round to it again.
  if (closed) t.chain.push_back(t.chain.front());
  const int last = static_cast<int>(t.chain.size()) - 1;
  t.keep.assign(t.chain.size(), 0);
  t.keep[0] = t.keep[static_cast<size_t>(last)] = 1;
  t.spans.clear();
  t.spans.push_back({0, last});
  while (!t.spans.empty()) {
    const glm::ivec2 span = t.spans.back();
    t.spans.pop_back();
    float worst = 0.0f;
    int at = -1;
    for (int k = span.x + 1; k < span.y; ++k) {
      const float d = OutlineSegmentDistance(t.chain[static_cast<size_t>(k)], t.chain[static_cast<size_t>(span.x)],
                                             t.chain[static_cast<size_t>(span.y)]);
      if (d > worst) {
        worst = d;
        at = k;
      }
    }
    if (at < 0 || worst <= tolerance) continue;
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

// Whether segments first..last make one polygon: its surface points, then the inner ends,
// strictly convex and no deeper than `deepest` anywhere. Leaves the vertices in candidate_.
bool ChunkOutline::Fits(size_t first, size_t last, size_t m, bool closed) {
  Scratch& t = Shared();
  const size_t count = closed ? m : m - 1;
  const size_t before = first > 0 ? first - 1 : (closed ? count - 1 : first);
  const size_t after = last + 1 < count ? last + 1 : (closed ? 0 : last);
  int n = 0;
  for (size_t i = first; i <= last + 1; ++i) candidate_[n++] = t.kept[i % m];
  const glm::vec2 innerEnd = t.kept[(last + 1) % m] + Inward(last, after) * thickness;
  const glm::vec2 innerStart = t.kept[first] + Inward(first, before) * thickness;
  candidate_[n++] = innerEnd;
  candidate_[n++] = innerStart;
  if (last == first) return true;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 a = candidate_[i], b = candidate_[(i + 1) % n], c = candidate_[(i + 2) % n];
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 1e-3f) return false;
  }
  const glm::vec2 chord = innerStart - innerEnd;
  const float len = glm::length(chord);
  if (!(len > 0.0f)) return false;
  for (int i = 0; i < n - 2; ++i) {
    const glm::vec2 d = candidate_[i] - innerEnd;
    if (std::fabs(d.x * chord.y - d.y * chord.x) / len > deepest) return false;
  }
  return true;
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
  // Runs of segments turning the same way as the surface around the solid, greedily.
  for (size_t first = 0; first < count;) {
    size_t last = first;
    while (last + 1 < count && last + 1 - first < static_cast<size_t>(maxRun) && Fits(first, last + 1, m, closed)) ++last;
    Fits(first, last, m, closed);
    const int n = static_cast<int>(last - first) + 4;
    polygons_.push_back({static_cast<std::uint32_t>(points_.size()), static_cast<std::uint8_t>(n)});
    points_.insert(points_.end(), candidate_, candidate_ + n);
    first = last + 1;
  }
}
