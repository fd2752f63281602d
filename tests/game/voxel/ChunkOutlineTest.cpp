/*
 * Tests the thin band of convex polygons that lines a voxel body's surface for collision. Bodies
 * are made from signed distance functions, noise or generated planets, and the outline is built
 * from a list of their cells. One test samples points to see that the band covers the surface
 * strip and nothing else, and another checks that the pieces of a broken body still get closed
 * loops. The last compares the result bit for bit with a straightforward builder kept here, which
 * turns cells into directed segments, links them into chains, simplifies those and cuts them into
 * polygons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GeneratedImage.h"
#include "VoxelTestBody.h"
#include "game/voxel/ChunkOutline.h"
#include "game/voxel/VoxelCell.h"
#include "game/voxel/VoxelLookup.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

using OutlineDistance = std::function<float(glm::vec2)>;  // signed: positive inside the solid

// A body whose density falls off linearly across the surface of `inside`, so the marching
// squares surface follows the shape's own to a few hundredths of a step.
VoxelChunk& OutlineBody(ScratchBody& body, int size, const OutlineDistance& inside) {
  VoxelImage map;
  map.Resize(size, size);
  const glm::vec2 centre(static_cast<float>(size) / 2.0f);
  // The outermost ring of pixels is skipped and stays as Resize left it.
  for (int y = 1; y < size - 1; ++y)
    for (int x = 1; x < size - 1; ++x) {
      // On the shape's edge `inside` is 0, so d is 0.5 and red is 1.5 / 2.5 = 0.6. The clamp takes
      // over about 1.7 steps inside and 5 steps outside, so density has a slope only in between.
      const float d = std::clamp(0.5f + 0.3f * inside(glm::vec2(x, y) - centre), -1.0f, 1.0f);
      map.SetPixel(x, y, glm::vec4((d + 1.0f) / 2.5f, 0.0f, 0.0f, 1.0f));
    }
  return body.Build(map);
}

// Expects a convex polygon in counter-clockwise order: a point to the right of an edge is outside,
// and one exactly on an edge counts as inside. For the edge (0, 0) to (1, 0), the point (0, -1)
// gives -1 and is rejected.
bool InOutlinePolygon(const glm::vec2* q, int n, glm::vec2 p) {
  for (int i = 0; i < n; ++i) {
    const glm::vec2 a = q[i], b = q[(i + 1) % n];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f) return false;
  }
  return true;
}

// Polygons are runs in one shared point array, so `first` is an offset into it and `count` the
// number of vertices that follow.
bool InAnyOutlinePolygon(const ChunkOutline& o, glm::vec2 p) {
  for (const ChunkOutline::Polygon& q : o.polygons())
    if (InOutlinePolygon(&o.points()[q.first], q.count, p)) return true;
  return false;
}

// The outline built the plain way, one step after another with nothing cached or skipped:
// what the collider's build must give bit for bit.
struct ReferenceOutline {
  // One directed stretch of surface across a single cell, with the solid on its left. `from` and
  // `to` are keys of the grid edges it crosses, so neighbouring cells are joined by comparing
  // integers and not rounded coordinates.
  struct Segment {
    std::uint32_t from, to;
    glm::vec2 a, b;
  };
  std::vector<ChunkOutline::Polygon> polygons;
  std::vector<glm::vec2> points;

  // Distance from p to the segment, not to the infinite line. When a and b coincide t is 0 and the
  // result is the distance to a; Simplify depends on that for closed chains, whose first span
  // begins and ends at the same point.
  static float Distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
  }

  // Douglas-Peucker simplification with an explicit stack: the farthest point of a span is kept if
  // it lies beyond the tolerance, and the span is then split there. The ends are always kept, so a
  // closed chain keeps its starting point whatever the shape.
  static std::vector<glm::vec2> Simplify(std::vector<glm::vec2> chain, bool closed) {
    // A loop is treated as an open chain that returns to its start; the repeated point is dropped
    // again before returning.
    if (closed) chain.push_back(chain.front());
    std::vector<std::uint8_t> keep(chain.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<glm::ivec2> spans{{0, static_cast<int>(chain.size()) - 1}};
    while (!spans.empty()) {
      const glm::ivec2 span = spans.back();
      spans.pop_back();
      float worst = 0.0f;
      int at = -1;
      for (int k = span.x + 1; k < span.y; ++k) {
        const float d = Distance(chain[k], chain[span.x], chain[span.y]);
        // The strict comparison keeps the first of equally distant points, a choice that must
        // match the tested builder for the bits to agree.
        if (d > worst) {
          worst = d;
          at = k;
        }
      }
      // `at` stays -1 when the span has no inner points or all of them lie exactly on it.
      if (at < 0 || worst <= ChunkOutline::tolerance) continue;
      keep[at] = 1;
      spans.push_back({span.x, at});
      spans.push_back({at, span.y});
    }
    std::vector<glm::vec2> kept;
    for (size_t k = 0; k < chain.size(); ++k)
      if (keep[k]) kept.push_back(chain[k]);
    if (closed) kept.pop_back();
    return kept;
  }

  // Turns one simplified chain into polygons. Points too close together are merged first, then
  // consecutive segments are gathered greedily into runs, each run becoming one polygon of surface
  // points plus two inner points.
  void Emit(std::vector<glm::vec2> kept, bool closed) {
    size_t m = 0;
    // Compacts in place: m never passes the point being read, so no unread point is overwritten.
    for (const glm::vec2& p : kept)
      if (m == 0 || glm::length(p - kept[m - 1]) >= ChunkOutline::shortestSegment) kept[m++] = p;
    // A loop also has a segment from its last point back to the first, so trailing points too near
    // the start are dropped as well.
    if (closed)
      while (m > 1 && glm::length(kept[m - 1] - kept[0]) < ChunkOutline::shortestSegment) --m;
    // A speck that shrinks to a single point has no segment left and yields no polygon.
    if (m < 2) return;
    // A loop of m points has m segments, an open chain one fewer.
    const size_t count = closed ? m : m - 1;
    std::vector<glm::vec2> normals;
    for (size_t i = 0; i < count; ++i) {
      const glm::vec2 d = kept[(i + 1) % m] - kept[i];
      // This is the left-hand normal, which points into the solid: a segment running along (1, 0)
      // gets (0, 1).
      normals.push_back(glm::vec2(-d.y, d.x) / glm::length(d));
    }
    // Direction in which the joint between two segments is moved inward. Both polygons at a joint
    // add the same two normals, so they get the same inner corner and leave no gap there. The sum
    // shortens as the turn sharpens and falls to 0.2 at about 169 degrees; beyond that the
    // segments nearly fold back, and each one uses its own normal.
    auto inward = [&](size_t segment, size_t other) {
      const glm::vec2 mean = normals[segment] + normals[other];
      const float len = glm::length(mean);
      return len > 0.2f ? mean / len : normals[segment];
    };
    std::vector<glm::vec2> candidate;
    // Fills `candidate` with the polygon for segments first to last and tells whether it may be
    // used. The fill happens even when the answer is no, so callers must not take `candidate` from
    // a failed attempt.
    auto fits = [&](size_t first, size_t last) {
      // At the ends of an open chain there is no neighbour, so the segment is paired with itself
      // and the direction is simply its own normal.
      const size_t before = first > 0 ? first - 1 : (closed ? count - 1 : first);
      const size_t after = last + 1 < count ? last + 1 : (closed ? 0 : last);
      candidate.clear();
      // A run of k segments has k + 1 surface points, so a single segment gives 2 + 2 = 4
      // vertices. The modulo lets the last segment of a loop end at point 0.
      for (size_t i = first; i <= last + 1; ++i) candidate.push_back(kept[i % m]);
      const glm::vec2 innerEnd = kept[(last + 1) % m] + inward(last, after) * ChunkOutline::thickness;
      const glm::vec2 innerStart = kept[first] + inward(first, before) * ChunkOutline::thickness;
      candidate.push_back(innerEnd);
      candidate.push_back(innerStart);
      // A single segment is accepted without the tests below; otherwise a difficult spot would
      // leave the band open.
      if (last == first) return true;
      const size_t n = candidate.size();
      // Each corner, including those across the wrap, must turn left by more than a small margin,
      // so nearly straight and concave runs are both refused.
      for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = candidate[i], b = candidate[(i + 1) % n], c = candidate[(i + 2) % n];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 1e-3f) return false;
      }
      // Measures how far each surface point lies from the line through the two inner points. A
      // long run around a curve would bulge away from that line and fill the hollow, so it is cut
      // off at `deepest`.
      const glm::vec2 chord = innerStart - innerEnd;
      const float len = glm::length(chord);
      // Written as a negation so that a NaN length is refused along with zero.
      if (!(len > 0.0f)) return false;
      for (size_t i = 0; i + 2 < n; ++i) {
        const glm::vec2 d = candidate[i] - innerEnd;
        if (std::fabs(d.x * chord.y - d.y * chord.x) / len > ChunkOutline::deepest) return false;
      }
      return true;
    };
    for (size_t first = 0; first < count;) {
      // The run grows one segment at a time until it reaches maxRun, the chain ends or the longer
      // polygon does not fit. It never extends past the last segment of a loop into the first.
      size_t last = first;
      while (last + 1 < count && last + 1 - first < static_cast<size_t>(ChunkOutline::maxRun) && fits(first, last + 1)) ++last;
      // Rebuilds the accepted polygon, because the attempt that ended the loop may have left a
      // refused one in `candidate`.
      fits(first, last);
      polygons.push_back({static_cast<std::uint32_t>(points.size()), static_cast<std::uint8_t>(candidate.size())});
      points.insert(points.end(), candidate.begin(), candidate.end());
      first = last + 1;
    }
  }

  // Runs all the steps for one list of cells. The order of that list decides the order of the
  // segments and so where loops start, which is why shuffled lists are compared as well.
  ReferenceOutline(const VoxelGrid& grid, const std::vector<int>& cells) {
    std::vector<Segment> segments;
    // The grid stores one more point than squares in y, so p + 1 is the next point in y and p +
    // stride the next in x.
    const int stride = grid.sizeY + 1;
    const float iso = grid.isoSurface;
    for (const int p : cells) {
      const glm::ivec2 c = grid.GetCoords(p);
      // Points on the far border have no square of their own, as its other corners would lie
      // outside the grid.
      if (c.x >= grid.sizeX || c.y >= grid.sizeY) continue;
      float square[4];
      int config = 0;
      for (int k = 0; k < 4; ++k) {
        square[k] = grid.GetDensity(c.x + VoxelLookup::CornerTableInt[k].x, c.y + VoxelLookup::CornerTableInt[k].y);
        config |= static_cast<int>(square[k] > iso) << k;
      }
      // A stored case wins over the one just computed, and a negative value means none is stored.
      // The densities are still needed, since they place the vertices along the edges.
      if (grid.squareConfiguration[p] >= 0) config = grid.squareConfiguration[p];
      // 0 is entirely empty and 15 entirely solid, so neither has a surface to cross.
      if (config == 0 || config == 15) continue;
      const std::uint32_t up = static_cast<std::uint32_t>(p);
      // Each grid edge has one key whichever cell asks. With a stride of 65, cell 10 has the keys
      // 20, 151, 22 and 21; cell 11 gets 22 for its first edge and cell 75 gets 151 for its last,
      // the same edges seen from the other side.
      const std::uint32_t edgeKey[4] = {2 * up, 2 * (up + static_cast<std::uint32_t>(stride)) + 1, 2 * (up + 1), 2 * up + 1};
      auto solid = [config](int corner) { return (config >> corner & 1) != 0; };
      // A segment starts on an edge going from solid to empty and ends on the next edge, in turn,
      // going from empty to solid. A saddle has two such starts and so gives two segments.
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
        segments.push_back({edgeKey[e], edgeKey[back], glm::vec2(a.x, a.y), glm::vec2(b.x, b.y)});
      }
    }
    const size_t n = segments.size();
    struct Start {
      std::uint32_t edge;
      int segment;
    };
    std::vector<Start> starts;
    for (size_t i = 0; i < n; ++i) starts.push_back({segments[i].from, static_cast<int>(i)});
    // Sorted by starting edge so that the segment following another can be found with a binary
    // search.
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.edge < b.edge; });
    std::vector<int> next(n, -1);
    std::vector<std::uint8_t> hasPrevious(n, 0), visited(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const std::uint32_t to = segments[i].to;
      auto it = std::lower_bound(starts.begin(), starts.end(), to, [](const Start& s, std::uint32_t e) { return s.edge < e; });
      // A segment is never linked to itself, so a closed chain has at least two segments. Where
      // several start on the same edge, the first in sorted order is taken.
      if (it != starts.end() && it->edge == to && it->segment != static_cast<int>(i)) {
        next[i] = it->segment;
        hasPrevious[it->segment] = 1;
      }
    }
    // Chains with a real beginning are walked first, and the second pass picks up loops. Starting
    // anywhere at once would cut an open chain in two whenever its middle came first in the list.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        if (visited[i] || (pass == 0 && hasPrevious[i])) continue;
        std::vector<glm::vec2> chain;
        int s = static_cast<int>(i), last = s;
        // Stopping at visited segments also ends a walk that runs into another chain, which
        // contradictory cells can cause.
        while (s >= 0 && !visited[s]) {
          visited[s] = 1;
          chain.push_back(segments[s].a);
          last = s;
          s = next[s];
        }
        // Only a walk that came back to its own first segment is a loop; one that ran into a
        // different segment is treated as open.
        const bool closed = s == static_cast<int>(i);
        // Each step adds only the start of its segment, so an open chain still lacks its final
        // end. In a loop that end is the first point again.
        if (!closed) chain.push_back(segments[last].b);
        Emit(Simplify(std::move(chain), closed), closed);
      }
  }
};

struct OutlineCase {
  const char* name;
  int size;
  OutlineDistance inside;  // in grid steps from the map's centre
};

}  // namespace

// The band of polygons hugs the surface from inside: nothing of it lies farther out than the
// simplification allows, nothing deep inside is covered (the inside stays hollow), and the
// band has no gap, corners included.
TEST(ChunkOutline, PolygonsLineTheSurfaceFromInsideWithoutGaps) {
  // Taking the minimum of several distances intersects the shapes: the ring is solid from radius 9
  // to 24 and needs a band along its hole too, while the bar is only 5 steps thick.
  const OutlineCase cases[] = {
      {"disc", 64, [](glm::vec2 p) { return 24.0f - glm::length(p); }},
      {"ring", 64, [](glm::vec2 p) { return std::min(24.0f - glm::length(p), glm::length(p) - 9.0f); }},
      {"square", 48, [](glm::vec2 p) { return std::min(16.0f - std::fabs(p.x), 16.0f - std::fabs(p.y)); }},
      {"thin bar", 48, [](glm::vec2 p) { return std::min(18.0f - std::fabs(p.x), 2.5f - std::fabs(p.y)); }},
  };
  const float tol = ChunkOutline::tolerance;
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchBody body;
    VoxelChunk& chunk = OutlineBody(body, c.size, c.inside);
    ChunkOutline outline;
    outline.Build(body.grid, chunk.objectPoints);
    ASSERT_GT(outline.polygonCount(), 3u);
    EXPECT_LT(outline.polygonCount() * 4, chunk.shapes.size()) << "a few polygons where there were many circles";
    for (const ChunkOutline::Polygon& q : outline.polygons()) {
      // Four vertices are one segment with its two inner points; eight are a run of five segments.
      ASSERT_GE(q.count, 4);
      ASSERT_LE(q.count, 8);
      const glm::vec2* v = &outline.points()[q.first];
      for (int k = 0; k < q.count; ++k) {
        const glm::vec2 a = v[k], b = v[(k + 1) % q.count], e = v[(k + 2) % q.count];
        EXPECT_GT((b.x - a.x) * (e.y - b.y) - (b.y - a.y) * (e.x - b.x), 0.0f) << "convex, counter-clockwise";
      }
    }
    // The grid's local space has its origin at the offset, the map's centre here.
    const glm::vec2 toShape = glm::vec2(static_cast<float>(c.size) / 2.0f) - body.grid.offset;
    int band = 0;
    // Samples lie a quarter step apart, shifted by 0.13 and 0.07 so that they avoid the grid
    // lines, where a straight side could make the answer a matter of rounding.
    for (float y = -c.size / 2.0f; y < c.size / 2.0f; y += 0.25f)
      for (float x = -c.size / 2.0f; x < c.size / 2.0f; x += 0.25f) {
        const glm::vec2 local(x + 0.13f, y + 0.07f);
        const float depth = c.inside(local - toShape);
        const bool covered = InAnyOutlinePolygon(outline, local);
        // The margins here and below allow for the surface differing slightly from the ideal
        // shape. Between the checked ranges either answer is accepted.
        if (depth < -(tol + 0.1f)) {
          EXPECT_FALSE(covered) << "outside at " << local.x << ", " << local.y;
        }
        if (depth > ChunkOutline::deepest + 0.2f) {
          EXPECT_FALSE(covered) << "deep inside at " << local.x << ", " << local.y;
        }
        // The strip is 0.25 wide, as wide as the sampling step, and lies just beneath the surface
        // where the band must be unbroken.
        if (depth > tol + 0.1f && depth < tol + 0.35f) {
          ++band;
          EXPECT_TRUE(covered) << "a gap at " << local.x << ", " << local.y;
        }
      }
    // Without this count the gap check could pass simply because no sample fell into the strip.
    EXPECT_GT(band, 100);
  }
}

// Pieces carved and split off keep a closed band: every chunk's outline is made of loops
// whose polygons meet end to end along the surface.
TEST(ChunkOutline, CarvedAndSplitChunksGetClosedOutlines) {
  ScratchBody body;
  VoxelChunk& whole = OutlineBody(body, 64, [](glm::vec2 p) { return 24.0f - glm::length(p); });
  whole.ObjectImpact({40.0f, 36.0f}, 5.0f, 3.0f);  // a crater
  whole.GenerateObject();
  body.grid.shatter.Resize(body.grid.sizeX, body.grid.sizeY);
  // Marks a cross two cells wide through the middle of the disc, which splits it into four
  // quarters.
  for (int k = 0; k < body.grid.sizeX; ++k)
    for (int w = 31; w <= 32; ++w) {
      body.grid.shatter.SetPixel(k, w, glm::vec4(1.0f));
      body.grid.shatter.SetPixel(w, k, glm::vec4(1.0f));
    }
  // The flag is set before the cut, and the chunks are generated again afterwards so that the
  // lists read below describe the pieces.
  whole.shatter = true;
  whole.ApplyShatterCut();
  whole.GenerateObject();
  const auto alive = body.Alive();
  ASSERT_EQ(alive.size(), 4u);
  std::vector<int> surface;
  for (const VoxelChunk* c : alive) {
    // From the surface cells alone, as the chunk component builds it.
    c->SurfaceCells(surface);
    EXPECT_LT(surface.size() * 4, c->objectPoints.size());
    ChunkOutline outline;
    outline.Build(body.grid, surface);
    ASSERT_GT(outline.polygonCount(), 0u);
    // Each polygon's surface end is another's surface start somewhere in the outline.
    size_t joined = 0;
    for (const ChunkOutline::Polygon& q : outline.polygons()) {
      // The last surface point of this polygon; the two inner points come after it in the array.
      const glm::vec2 end = outline.points()[q.first + q.surface() - 1];
      for (const ChunkOutline::Polygon& r : outline.polygons())
        if (glm::length(outline.points()[r.first] - end) < 1e-5f) {
          ++joined;
          break;
        }
    }
    // The break counts each polygon once at most, so equality means that each has a successor. An
    // open chain would fall short by its last polygon.
    EXPECT_EQ(joined, outline.polygonCount()) << "chunk " << c->objectIndex;
  }
}

namespace {

// Coordinates are compared as bit patterns, because an ordinary comparison would let 0.0 pass for
// -0.0. The sizes are asserted first so that the loops cannot index past the end of either list.
void ExpectSameOutline(const ChunkOutline& built, const VoxelGrid& grid, const std::vector<int>& cells) {
  const ReferenceOutline plain(grid, cells);
  ASSERT_EQ(built.polygonCount(), plain.polygons.size());
  ASSERT_EQ(built.points().size(), plain.points.size());
  for (size_t i = 0; i < plain.polygons.size(); ++i) {
    ASSERT_EQ(built.polygons()[i].first, plain.polygons[i].first) << "polygon " << i;
    ASSERT_EQ(built.polygons()[i].count, plain.polygons[i].count) << "polygon " << i;
  }
  for (size_t i = 0; i < plain.points.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(built.points()[i].x), std::bit_cast<std::uint32_t>(plain.points[i].x)) << "point " << i;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(built.points()[i].y), std::bit_cast<std::uint32_t>(plain.points[i].y)) << "point " << i;
  }
}

}  // namespace

// Bit for bit what the plain build makes, from every kind of cell list: whole bodies and their
// surface cells, lists with gaps (open chains), cells listed twice, stale and contradictory
// stored cases (two segments entering by one edge), noise full of saddles and specks, and the
// pieces of shipped planets' shatters. One outline serves all, so leftovers of a bigger build
// in its shared lists would show.
TEST(ChunkOutline, BuildsExactlyWhatThePlainBuildMakes) {
  ChunkOutline outline;
  auto check = [&outline](const std::string& name, const VoxelGrid& grid, const std::vector<int>& cells) {
    SCOPED_TRACE(name);
    outline.Build(grid, cells);
    ExpectSameOutline(outline, grid, cells);
  };
  const OutlineCase shapes[] = {
      {"disc", 64, [](glm::vec2 p) { return 24.0f - glm::length(p); }},
      {"ring", 64, [](glm::vec2 p) { return std::min(24.0f - glm::length(p), glm::length(p) - 9.0f); }},
      {"square", 48, [](glm::vec2 p) { return std::min(16.0f - std::fabs(p.x), 16.0f - std::fabs(p.y)); }},
      {"thin bar", 48, [](glm::vec2 p) { return std::min(18.0f - std::fabs(p.x), 2.5f - std::fabs(p.y)); }},
      {"star", 96, [](glm::vec2 p) { return 30.0f + 9.0f * std::sin(7.0f * std::atan2(p.y, p.x)) - glm::length(p); }},
  };
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (const OutlineCase& c : shapes) {
    ScratchBody body;
    VoxelChunk& chunk = OutlineBody(body, c.size, c.inside);
    const std::string name = c.name;
    check(name + ", owned points", body.grid, chunk.objectPoints);
    std::vector<int> cells;
    chunk.SurfaceCells(cells);
    check(name + ", surface cells", body.grid, cells);
    std::vector<int> gaps;
    // Leaves out entries 3, 5, 10, 16, 17 and so on, breaking loops into open chains of uneven
    // length.
    for (size_t i = 0; i < cells.size(); ++i)
      if (i % 7 != 3 && i % 11 != 5) gaps.push_back(cells[i]);
    check(name + ", surface with gaps", body.grid, gaps);
    std::vector<int> twice = cells;
    // The second copy is reversed, so duplicates are met in a different order from the originals
    // and several segments share a starting edge.
    twice.insert(twice.end(), cells.rbegin(), cells.rend());
    check(name + ", cells listed twice", body.grid, twice);
    std::shuffle(cells.begin(), cells.end(), random);
    check(name + ", cells shuffled", body.grid, cells);
    VoxelGrid stale = body.grid;
    // A stored -1 makes the builder work the case out from the densities, so stored and computed
    // cells alternate in the array.
    for (size_t i = 0; i < stale.squareConfiguration.size(); i += 2) stale.squareConfiguration[i] = -1;
    check(name + ", half the cases stale", stale, cells);
    VoxelGrid wrong = body.grid;
    for (int p : cells)
      if (random() % 3 == 0) wrong.squareConfiguration[p] = static_cast<std::int8_t>(random() % 16);
    check(name + ", contradictory cases", wrong, cells);
  }
  {
    VoxelImage map;
    map.Resize(80, 80);
    // Red from 0 to 0.8 is the same range that OutlineBody writes, here without any relation
    // between neighbouring pixels.
    std::uniform_real_distribution<float> red(0.0f, 0.8f);
    for (int y = 1; y < 79; ++y)
      for (int x = 1; x < 79; ++x) map.SetPixel(x, y, glm::vec4(red(random), 0.0f, 0.0f, 1.0f));
    ScratchBody body;
    VoxelChunk& chunk = body.Build(map);
    check("noise, owned points", body.grid, chunk.objectPoints);
    VoxelGrid stale = body.grid;
    std::fill(stale.squareConfiguration.begin(), stale.squareConfiguration.end(), std::int8_t{-1});
    check("noise, every case stale", stale, chunk.objectPoints);
  }
  for (const planetgen::PlanetRecipe& r : planetgen::ShippedPlanets()) {
    if (r.size > 100) continue;
    ScratchBody body;
    // The shatter image is in place from the start, but the body is compared whole before the flag
    // and the cut below divide it.
    body.grid.shatter = ToVoxelImage(planetgen::MakeShatter(r));
    VoxelChunk& whole = body.Build(ToVoxelImage(planetgen::MakeMap(r)));
    whole.GenerateObject();
    std::vector<int> cells;
    whole.SurfaceCells(cells);
    check(r.name + " whole", body.grid, cells);
    whole.shatter = true;
    whole.ApplyShatterCut();
    whole.GenerateObject();
    // Each piece is built from its own surface cells while all share one grid, so cells belonging
    // to other pieces must not affect the result.
    for (const VoxelChunk* piece : body.Alive()) {
      piece->SurfaceCells(cells);
      check(r.name + " piece " + std::to_string(piece->objectIndex), body.grid, cells);
    }
  }
}
