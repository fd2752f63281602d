#pragma once
// A destructible body without the engine: a grid and its chunks, spawned the way the
// spawner spawns them, for driving the chunk algorithm directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelGrid.h"

struct ScratchBody {
  VoxelGrid grid;
  std::vector<std::unique_ptr<VoxelChunk>> chunks;
  int objectIndex = 1;
  bool referencePasses = false;  // handed to every chunk
  bool incrementalRebuilds = true;
  std::vector<std::uint64_t> sortBits;

  // Art rows run top to bottom: '#' density 1, '.' density 0 inside the body, ' ' outside (-1),
  // 'h' exactly the threshold. An empty ring of one pixel is added around the art.
  static VoxelImage MapFromArt(const std::vector<std::string>& rows) {
    size_t w = 0;
    for (const auto& r : rows) w = std::max(w, r.size());
    VoxelImage map;
    map.Resize(static_cast<int>(w) + 2, static_cast<int>(rows.size()) + 2);
    for (size_t r = 0; r < rows.size(); ++r) {
      const int y = static_cast<int>(rows.size() - r);
      for (size_t c = 0; c < rows[r].size(); ++c) {
        float red = 0.0f;
        switch (rows[r][c]) {
          case '#': red = 0.8f; break;
          case '.': red = 0.4f; break;
          case 'h': red = 0.6f; break;
          default: red = 0.0f;
        }
        map.SetPixel(static_cast<int>(c) + 1, y, glm::vec4(red, 0.0f, 0.0f, 1.0f));
      }
    }
    return map;
  }

  VoxelChunk& Build(const VoxelImage& map) {
    grid.Initialise({map.width, map.height});
    std::vector<int> points;
    grid.FillFromMap(map, points);
    return Spawn(points, false);
  }
  VoxelChunk& Build(const std::vector<std::string>& rows) { return Build(MapFromArt(rows)); }

  VoxelChunk& Spawn(std::vector<int>& points, bool sort) {
    auto chunk = std::make_unique<VoxelChunk>();
    VoxelChunk& c = *chunk;
    c.spawnGroup = [this](std::vector<int>& group) { Spawn(group, true); };
    c.referencePasses = referencePasses;
    c.incrementalRebuilds = incrementalRebuilds;
    chunks.push_back(std::move(chunk));
    if (sort) SortDistinctPoints(points, sortBits);
    c.SpawnObject(grid, points, objectIndex);
    ++objectIndex;
    return c;
  }

  std::vector<VoxelChunk*> Alive() const {
    std::vector<VoxelChunk*> out;
    for (const auto& c : chunks)
      if (!c->destroyRequested) out.push_back(c.get());
    return out;
  }

  // What the end of a frame does: every chunk that asked for a rebuild gets one.
  void RebuildRequested() {
    const size_t n = chunks.size();  // chunks spawned meanwhile were built by their set-up
    for (size_t i = 0; i < n; ++i)
      if (!chunks[i]->destroyRequested && chunks[i]->updateVoxels) chunks[i]->GenerateObject();
  }

  // A frame of the game's end: the rebuild timers run, then the rebuilds that are due.
  void Frame(float dt) {
    for (const auto& c : chunks)
      if (!c->destroyRequested) c->TickSchedule(dt);
    RebuildRequested();
  }

  // Every owned point carries the chunk's number; no other point carries it.
  void ExpectInvariant() const {
    for (const VoxelChunk* c : Alive()) {
      std::set<int> owned(c->objectPoints.begin(), c->objectPoints.end());
      ASSERT_EQ(owned.size(), c->objectPoints.size()) << "chunk " << c->objectIndex << " lists a point twice";
      for (int p : c->objectPoints) ASSERT_EQ(grid.chunkPointsIndex[p], c->objectIndex);
      const auto marked = std::count(grid.chunkPointsIndex.begin(), grid.chunkPointsIndex.end(), c->objectIndex);
      ASSERT_EQ(static_cast<size_t>(marked), owned.size()) << "chunk " << c->objectIndex;
    }
  }
};

// The committed mesh for rebuilds that may number its vertices differently: the vertices as a
// set with their texture coordinates, the triangles in order by their corners' positions, the
// circles in order.
struct MeshByPosition {
  using V = std::tuple<float, float, float>;
  std::set<std::tuple<float, float, float, float, float>> vertices;
  std::vector<std::tuple<V, V, V>> triangles;
  std::vector<std::tuple<float, float, float>> circles;

  explicit MeshByPosition(const VoxelChunk& c) {
    for (size_t i = 0; i < c.meshVertices.size(); ++i) {
      const glm::vec3 v = c.meshVertices[i] + glm::vec3(0.0f);  // -0 as 0
      vertices.emplace(v.x, v.y, v.z, c.meshUVs[i].x, c.meshUVs[i].y);
    }
    for (size_t t = 0; t + 2 < c.meshTriangles.size(); t += 3) {
      V k[3];
      for (int j = 0; j < 3; ++j) {
        const glm::vec3 v = c.meshVertices[static_cast<size_t>(c.meshTriangles[t + static_cast<size_t>(j)])] + glm::vec3(0.0f);
        k[j] = {v.x, v.y, v.z};
      }
      triangles.emplace_back(k[0], k[1], k[2]);
    }
    for (const VoxelCircle& s : c.shapes) circles.emplace_back(s.centre.x, s.centre.y, s.radius);
  }
};

// Same points in the same list order, the same mesh up to the numbering of its vertices, and
// every vertex used.
inline void ExpectSameChunk(const VoxelChunk& c, const VoxelChunk& r) {
  ASSERT_EQ(c.objectIndex, r.objectIndex);
  ASSERT_EQ(c.objectPoints, r.objectPoints);
  ASSERT_EQ(c.totalDensity, r.totalDensity);
  ASSERT_EQ(c.meshVertices.size(), r.meshVertices.size());
  ASSERT_EQ(c.meshUVs.size(), c.meshVertices.size());
  const MeshByPosition a(c), b(r);
  ASSERT_EQ(a.vertices, b.vertices);
  ASSERT_EQ(a.triangles, b.triangles);
  ASSERT_EQ(a.circles, b.circles);
  std::vector<bool> used(c.meshVertices.size(), false);
  for (int t : c.meshTriangles) {
    ASSERT_LT(static_cast<size_t>(t), c.meshVertices.size());
    used[static_cast<size_t>(t)] = true;
  }
  ASSERT_EQ(std::count(used.begin(), used.end(), false), 0) << "a vertex no triangle uses";
}

// Art of a solid block with a '.' margin: w x h solid points give (w + 1) x (h + 1) cells.
inline void PutBlock(std::vector<std::string>& rows, int x, int y, int w, int h) {
  for (int r = y - 1; r <= y + h; ++r)
    for (int c = x - 1; c <= x + w; ++c) {
      if (r < 0 || c < 0) continue;
      if (static_cast<size_t>(r) >= rows.size()) rows.resize(r + 1);
      if (static_cast<size_t>(c) >= rows[r].size()) rows[r].resize(c + 1, ' ');
      const bool solid = r >= y && r < y + h && c >= x && c < x + w;
      if (solid)
        rows[r][c] = '#';
      else if (rows[r][c] == ' ')
        rows[r][c] = '.';
    }
}
