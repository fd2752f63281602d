#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "VoxelTestBody.h"
#include "game/voxel/ChunkOutline.h"

namespace {

using OutlineDistance = std::function<float(glm::vec2)>;  // signed: positive inside the solid

// A body whose density falls off linearly across the surface of `inside`, so the marching
// squares surface follows the shape's own to a few hundredths of a step.
VoxelChunk& OutlineBody(ScratchBody& body, int size, const OutlineDistance& inside) {
  VoxelImage map;
  map.Resize(size, size);
  const glm::vec2 centre(static_cast<float>(size) / 2.0f);
  for (int y = 1; y < size - 1; ++y)
    for (int x = 1; x < size - 1; ++x) {
      const float d = std::clamp(0.5f + 0.3f * inside(glm::vec2(x, y) - centre), -1.0f, 1.0f);
      map.SetPixel(x, y, glm::vec4((d + 1.0f) / 2.5f, 0.0f, 0.0f, 1.0f));
    }
  return body.Build(map);
}

bool InOutlinePolygon(const glm::vec2* q, int n, glm::vec2 p) {
  for (int i = 0; i < n; ++i) {
    const glm::vec2 a = q[i], b = q[(i + 1) % n];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f) return false;
  }
  return true;
}

bool InAnyOutlinePolygon(const ChunkOutline& o, glm::vec2 p) {
  for (const ChunkOutline::Polygon& q : o.polygons())
    if (InOutlinePolygon(&o.points()[q.first], q.count, p)) return true;
  return false;
}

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
    for (float y = -c.size / 2.0f; y < c.size / 2.0f; y += 0.25f)
      for (float x = -c.size / 2.0f; x < c.size / 2.0f; x += 0.25f) {
        const glm::vec2 local(x + 0.13f, y + 0.07f);
        const float depth = c.inside(local - toShape);
        const bool covered = InAnyOutlinePolygon(outline, local);
        if (depth < -(tol + 0.1f)) {
          EXPECT_FALSE(covered) << "outside at " << local.x << ", " << local.y;
        }
        if (depth > ChunkOutline::deepest + 0.2f) {
          EXPECT_FALSE(covered) << "deep inside at " << local.x << ", " << local.y;
        }
        if (depth > tol + 0.1f && depth < tol + 0.35f) {
          ++band;
          EXPECT_TRUE(covered) << "a gap at " << local.x << ", " << local.y;
        }
      }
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
  for (int k = 0; k < body.grid.sizeX; ++k)
    for (int w = 31; w <= 32; ++w) {
      body.grid.shatter.SetPixel(k, w, glm::vec4(1.0f));
      body.grid.shatter.SetPixel(w, k, glm::vec4(1.0f));
    }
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
      const glm::vec2 end = outline.points()[q.first + q.surface() - 1];
      for (const ChunkOutline::Polygon& r : outline.polygons())
        if (glm::length(outline.points()[r.first] - end) < 1e-5f) {
          ++joined;
          break;
        }
    }
    EXPECT_EQ(joined, outline.polygonCount()) << "chunk " << c->objectIndex;
  }
}
