#include "game/voxel/VoxelChunk.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "game/voxel/VoxelLookup.h"

namespace {
// d / R for the falloffs; a zero radius reaches nothing.
float Ratio(float d, float r) { return r > 0.0f ? d / r : 1.0f; }

float Distance(glm::vec2 p, int x, int y) {
  const float dx = static_cast<float>(x) - p.x;
  const float dy = static_cast<float>(y) - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

struct Box {
  int x0, x1, y0, y1;
};
Box MakeBox(glm::vec2 p, float lo, float hi, glm::ivec2 dims) {
  auto axis = [](float v, int size) {
    return static_cast<int>(std::trunc(std::clamp(v, 0.0f, static_cast<float>(size))));
  };
  return {axis(p.x + lo, dims.x), axis(p.x + hi, dims.x), axis(p.y + lo, dims.y), axis(p.y + hi, dims.y)};
}

// One column of the configuration sweep, free of branches so that it vectorises: every point
// carrying `me` is marked for the voxel pass and, when stale, gets its case; an empty case
// gives the point up (0).
int ConfigureColumn(const float* __restrict density, std::int8_t* __restrict config, int* __restrict owner,
                    std::uint8_t* __restrict update, int stride, int y0, int y1, int me, float iso) {
  int members = 0;
  for (int y = y0; y < y1; ++y) {
    const int c = static_cast<int>(density[y] > iso) | static_cast<int>(density[y + stride] > iso) << 1 |
                  static_cast<int>(density[y + stride + 1] > iso) << 2 | static_cast<int>(density[y + 1] > iso) << 3;
    const int mine = static_cast<int>(owner[y] == me);
    const int old = config[y];
    const int take = -(mine & static_cast<int>(old < 0));  // all ones when recomputed
    config[y] = static_cast<std::int8_t>(old ^ ((old ^ c) & take));
    update[y] = static_cast<std::uint8_t>(update[y] | mine);
    owner[y] &= ~(take & -static_cast<int>(c == 0));
    members += mine;
  }
  return members;
}
}  // namespace

void VoxelChunk::SpawnObject(VoxelGrid& g, const std::vector<int>& pointsList, int index) {
  grid = &g;
  objectIndex = index;
  readyForScan = false;
  destroyRequested = false;
  objectPoints.clear();
  pointsMin = glm::ivec2(g.sizeX, g.sizeY);
  pointsMax = glm::ivec2(-1);
  for (int p : pointsList) {
    // Points of the last column and row (or outside the grid) can never be cells of a chunk;
    // keeping them out lets every pass read corners and neighbours without bounds checks.
    const glm::ivec2 c = p >= 0 && p < g.pointCount() ? g.GetCoords(p) : glm::ivec2(-1);
    if (c.x < 0 || c.x >= g.sizeX || c.y >= g.sizeY) continue;
    objectPoints.push_back(p);
    pointsMin = glm::min(pointsMin, c);
    pointsMax = glm::max(pointsMax, c);
    grid->chunkPointsIndex[p] = objectIndex;
  }
  CheckVoxelConfiguration();
  PopulateVoxels();
  if (!destroyRequested) CreateMesh();
  ClearData();
}

void VoxelChunk::GenerateObject() {
  updateVoxels = false;
  if (destroyRequested || !grid) return;
  chunkPoints.clear();
  CheckVoxelConfiguration();
  CheckDetach();
  PopulateVoxels();
  if (!destroyRequested) CreateMesh();
  ClearData();
}

void VoxelChunk::CheckVoxelConfiguration() {
  wholeGroupKept = false;
  swept = !referencePasses && SweepConfiguration();
  if (!swept) ConfigureInListOrder();
}

// The configuration of every point is independent of the others, so when the chunk's points
// are exactly those carrying its number (the invariant between rebuilds) they can be walked
// in memory order instead of list order, inside the cell bounds known from the set-up or the
// last commit. The list order only matters for the detach seeds, and those are read from
// objectPoints itself. The same sweep joins the column runs of seed cells, which answers the
// detach pass's question (is there more than one group?) at once.
bool VoxelChunk::SweepConfiguration() {
  VoxelGrid& g = *grid;
  if (pointsMax.x < pointsMin.x || pointsMax.y < pointsMin.y) return false;
  const int stride = g.sizeY + 1;
  const int me = objectIndex;
  int* owner = g.chunkPointsIndex.data();
  const int x0 = std::max(pointsMin.x, 0), x1 = std::min(pointsMax.x, g.sizeX - 1);
  const int y0 = std::max(pointsMin.y, 0), y1 = std::min(pointsMax.y, g.sizeY - 1);
  const float iso = g.isoSurface;
  const float* density = g.density.data();
  std::int8_t* config = g.squareConfiguration.data();
  std::uint8_t* update = g.updateConfig.data();
  runs.clear();
  runGroups = 0;
  seedCells = 0;
  size_t members = 0;
  cellBits.Reset(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  size_t previous = 0, previousEnd = 0;  // runs of the column before
  for (int x = x0; x <= x1; ++x) {
    const size_t first = runs.size();
    const int base = x * stride;
    members += ConfigureColumn(density + base, config + base, owner + base, update + base, stride, y0, y1 + 1, me, iso);
    // The seed cells are now those still carrying the chunk's number.
    const int* column = owner + base;
    int y = y0;
    while (y <= y1) {
      while (y <= y1 && column[y] != me) ++y;
      if (y > y1) break;
      const int open = y;
      while (y <= y1 && column[y] == me) ++y;
      seedCells += y - open;
      for (int k = open; k < y; ++k) cellBits.SetSeed(x, k, config[base + k] == 15);
      runs.push_back({base + open, base + y, static_cast<int>(runs.size())});
    }
    runGroups += static_cast<int>(runs.size() - first);
    // Join with the runs of the column before that share a row with them.
    size_t a = previous;
    for (size_t b = first; b < runs.size(); ++b) {
      const int lo = runs[b].begin - stride, hi = runs[b].end - stride;
      while (a < previousEnd && runs[a].end <= lo) ++a;
      for (size_t k = a; k < previousEnd && runs[k].begin < hi; ++k) {
        const int ra = FindRun(static_cast<int>(k)), rb = FindRun(static_cast<int>(b));
        if (ra != rb) {
          runs[static_cast<size_t>(std::max(ra, rb))].parent = std::min(ra, rb);
          --runGroups;
        }
      }
    }
    previous = first;
    previousEnd = runs.size();
  }
  // The invariant between rebuilds is what lets the sweep stand in for the list.
  assert(members == objectPoints.size());
  (void)members;
  return true;
}

int VoxelChunk::FindRun(int r) {
  while (runs[static_cast<size_t>(r)].parent != r) {
    Run& run = runs[static_cast<size_t>(r)];
    run.parent = runs[static_cast<size_t>(run.parent)].parent;
    r = run.parent;
  }
  return r;
}

void VoxelChunk::CellBits::Reset(int x0, int y0, int columns, int rows) {
  x0_ = x0;
  y0_ = y0;
  columns_ = columns;
  rows_ = rows;
  words_ = columns / 64 + 1;
  bits_.assign(static_cast<size_t>(rows) * words_ * 2, 0);
}

void VoxelChunk::CellBits::SetSeed(int x, int y, bool isFull) {
  const int column = x - x0_;
  std::uint64_t* b = Block(column, y - y0_);
  const std::uint64_t bit = std::uint64_t{1} << (column & 63);
  b[open] |= bit;
  if (isFull) b[full] |= bit;
}

bool VoxelChunk::CellBits::Test(Kind kind, int x, int y) const {
  const int column = x - x0_, row = y - y0_;
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return false;
  return (Block(column, row)[kind] >> (column & 63)) & 1;
}

void VoxelChunk::CellBits::Clear(int x, int y, int count) {
  for (int column = x - x0_, row = y - y0_; count > 0;) {
    const int bit = column & 63;
    const int n = std::min(count, 64 - bit);
    const std::uint64_t mask = (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1) << bit;
    Block(column, row)[open] &= ~mask;
    column += n;
    count -= n;
  }
}

int VoxelChunk::CellBits::OpenFullRun(int x, int y) const {
  int column = x - x0_;
  const int row = y - y0_;
  if (column < 0 || row < 0 || row >= rows_) return 0;
  int run = 0;
  while (column < columns_) {
    const std::uint64_t* b = Block(column, row);
    const int bit = column & 63;
    const int ones = std::countr_one((b[open] & b[full]) >> bit);
    const int n = std::min(ones, std::min(64 - bit, columns_ - column));
    run += n;
    column += n;
    if (n < 64 - bit) break;
  }
  return run;
}

void VoxelChunk::ConfigureInListOrder() {
  VoxelGrid& g = *grid;
  const float iso = g.isoSurface;
  const int stride = g.sizeY + 1;
  const float* density = g.density.data();
  std::int8_t* config = g.squareConfiguration.data();
  int* owner = g.chunkPointsIndex.data();
  std::uint8_t* update = g.updateConfig.data();
  chunkPoints.clear();
  for (int p : objectPoints) {
    update[p] = 1;
    if (config[p] < 0) {
      // Listed points are never in the last column or row, so all four corners exist.
      const int c = (density[p] > iso ? 1 : 0) | (density[p + stride] > iso ? 2 : 0) |
                    (density[p + stride + 1] > iso ? 4 : 0) | (density[p + 1] > iso ? 8 : 0);
      config[p] = static_cast<std::int8_t>(c);
      if (c != 0) {
        chunkPoints.push_back(p);
        owner[p] = objectIndex;
      } else {
        owner[p] = 0;
      }
    } else {
      owner[p] = objectIndex;
      chunkPoints.push_back(p);
    }
  }
  seedCells = static_cast<int>(chunkPoints.size());
}

void VoxelChunk::CheckDetach() {
  wholeGroupKept = swept && runGroups <= 1;
  if (wholeGroupKept) {
    // One group: it is the whole chunk, so it stays and only gives its points back (-1).
    int* owner = grid->chunkPointsIndex.data();
    for (const Run& r : runs) std::fill(owner + r.begin, owner + r.end, -1);
  } else {
    FloodGroups(swept ? objectPoints : chunkPoints);
  }
  swept = false;
  chunkPointGroup.clear();
  if (shatterWait > 1.0f) shatter = false;
}

void VoxelChunk::FloodGroups(const std::vector<int>& seeds) {
  VoxelGrid& g = *grid;
  const size_t total = static_cast<size_t>(seedCells);
  const size_t half = total / 2;
  if (queue.size() < total + 1) queue.resize(total + 1);
  if (fillStack.size() < total + 1) fillStack.resize(total + 1);
  int* owner = g.chunkPointsIndex.data();
  const int me = objectIndex;
  const int stride = g.sizeY + 1;
  size_t cursor = 0;
  size_t grouped = 0;
  while (total > 0 && grouped < total) {
    while (cursor < seeds.size() && owner[seeds[cursor]] != me) ++cursor;
    if (cursor >= seeds.size()) break;  // only if something broke the invariant; never loop forever
    // Four-way flood fill by column spans: runs along y are contiguous in memory. Only the
    // membership of a group matters (a group that leaves is sorted, one that stays or is
    // erased is unordered), so the fill order is free. Listed points are never on the last
    // column or row, so no run leaves its column and +stride stays in the grid; only the first
    // column and point 0 (a map without its empty ring) need checks.
    size_t n = 0, top = 0;
    auto take = [&](int j) {
      if (n == queue.size()) queue.resize(queue.size() * 2);  // more marked cells than listed
      if (top == fillStack.size()) fillStack.resize(fillStack.size() * 2);
      owner[j] = -1;
      queue[n++] = j;
      fillStack[top++] = j;
    };
    take(seeds[cursor]);
    while (top > 0) {
      const int s0 = fillStack[--top];
      int lo = s0, hi = s0;
      while (lo > 0 && owner[lo - 1] == me) {
        owner[--lo] = -1;
        if (n == queue.size()) queue.resize(queue.size() * 2);
        queue[n++] = lo;
      }
      while (owner[hi + 1] == me) {
        owner[++hi] = -1;
        if (n == queue.size()) queue.resize(queue.size() * 2);
        queue[n++] = hi;
      }
      for (int side : {-stride, stride}) {
        if (side < 0 && lo < stride) continue;
        bool inRun = false;
        for (int j = lo + side; j <= hi + side; ++j) {
          if (owner[j] != me) {
            inRun = false;
          } else if (!inRun) {
            take(j);
            inRun = true;
          }
        }
      }
    }
    if (n < half) {
      chunkPointGroup.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
      if (n > static_cast<size_t>(detachMinimumCells)) {
        if (spawnGroup) spawnGroup(chunkPointGroup);
      } else {
        for (int p : chunkPointGroup) {
          g.density[p] = 0.0f;
          g.updateConfig[p] = 0;
        }
      }
    }
    grouped += n;
  }
}

void VoxelChunk::PopulateVoxels() {
  if (objectPoints.size() < static_cast<size_t>(minimumPoints)) {
    destroyRequested = true;
    return;
  }
  shapes.clear();
  chunkPoints.clear();
  claimedMin = glm::ivec2(grid->sizeX, grid->sizeY);
  claimedMax = glm::ivec2(-1);
  if (wholeGroupKept) {
    PopulateFromCellBits();
    return;
  }
  const VoxelGrid& g = *grid;
  for (int p : objectPoints) {
    // Most points were claimed by a strip already; skip them before working out coordinates.
    if (!g.updateConfig[p] || g.squareConfiguration[p] < 1) continue;
    CreateVoxel(g.GetCoords(p), p);
  }
}

// The voxel pass when the sweep found one group that stays whole: its cells are exactly the
// sweep's seed cells, so whether a cell is still to be emitted, and how far a strip of full
// cells runs, is read from row-major bits that stay in cache instead of from the column-major
// grid, one cache line a cell. The grid learns the claims at the end, run by run; cells of no
// seed (left behind by a chunk that destroyed itself) are still read and claimed in the grid.
void VoxelChunk::PopulateFromCellBits() {
  VoxelGrid& g = *grid;
  const int stride = g.sizeY + 1;
  const int* list = objectPoints.data();
  const size_t count = objectPoints.size();
  for (size_t i = 0; i < count; ++i) {
    const int p = list[i];
    const glm::ivec2 c = g.GetCoords(p);
    if (!cellBits.Test(CellBits::open, c.x, c.y)) continue;
    cellBits.Clear(c.x, c.y, 1);
    newObjectPoints.push_back(p);
    claimedMin = glm::min(claimedMin, c);
    claimedMax = glm::max(claimedMax, c);
    if (!cellBits.Test(CellBits::full, c.x, c.y)) {
      EmitPartialCell(c, g.squareConfiguration[p]);
      continue;
    }
    int w = 1;
    for (;;) {
      const int run = cellBits.OpenFullRun(c.x + w, c.y);
      cellBits.Clear(c.x + w, c.y, run);
      const size_t at = newObjectPoints.size();
      newObjectPoints.resize(at + static_cast<size_t>(run));
      int* out = newObjectPoints.data() + at;
      for (int k = 0; k < run; ++k) out[k] = p + (w + k) * stride;
      w += run;
      // A full seed cell here was taken by an earlier strip; any other cell (a partial seed
      // cell, or a cell of no seed) is asked of the grid.
      if (c.x + w > g.sizeX || cellBits.Test(CellBits::full, c.x + w, c.y)) break;
      const int next = p + w * stride;
      if (!Claimable(next, true)) break;
      ClaimCell(next);
      ++w;
    }
    claimedMax.x = std::max(claimedMax.x, c.x + w - 1);
    EmitStrip(c, w, p + w * stride);
    // The list is the last rebuild's claim order, so the strip's cells usually follow it there:
    // those are known to be taken without looking at their bits.
    const int followers = static_cast<int>(std::min(static_cast<size_t>(w - 1), count - 1 - i));
    const int* next = list + i + 1;
    int differ = 0;
    for (int k = 0; k < followers; ++k) differ |= next[k] ^ (p + (k + 1) * stride);
    int taken = followers;
    if (differ != 0)
      for (taken = 0; taken < followers && next[taken] == p + (taken + 1) * stride;) ++taken;
    i += static_cast<size_t>(taken);
  }
  int* owner = g.chunkPointsIndex.data();
  std::uint8_t* update = g.updateConfig.data();
  for (const Run& r : runs) {
    std::fill(owner + r.begin, owner + r.end, objectIndex);
    std::fill(update + r.begin, update + r.end, std::uint8_t{0});
  }
  wholeGroupKept = false;
}

bool VoxelChunk::Claimable(int index, bool full) const {
  const VoxelGrid& g = *grid;
  const int config = g.squareConfiguration[index];
  const int owner = g.chunkPointsIndex[index];
  return g.updateConfig[index] && (full ? config == 15 : config >= 1) && (owner == -1 || owner == objectIndex);
}

void VoxelChunk::ClaimCell(int index) {
  newObjectPoints.push_back(index);
  grid->updateConfig[index] = 0;
  grid->chunkPointsIndex[index] = objectIndex;
}

void VoxelChunk::CreateVoxel(glm::ivec2 position, int index) {
  if (!Claimable(index, false)) return;
  ClaimCell(index);
  claimedMin = glm::min(claimedMin, position);
  claimedMax = glm::max(claimedMax, position);
  const int config = grid->squareConfiguration[index];
  if (config < 15) {
    EmitPartialCell(position, config);
    return;
  }
  // A run of full cells along +x becomes one quad; the surface cells around it carry the collider.
  const int stride = grid->sizeY + 1;
  int w = 1;
  while (position.x + w <= grid->sizeX && Claimable(index + w * stride, true)) {
    ClaimCell(index + w * stride);
    ++w;
  }
  claimedMax.x = std::max(claimedMax.x, position.x + w - 1);
  EmitStrip(position, w, index + w * stride);
}

void VoxelChunk::EmitPartialCell(glm::ivec2 position, int config) {
  float square[4];
  for (int k = 0; k < 4; ++k)
    square[k] = Corner(position.x + VoxelLookup::CornerTableInt[k].x, position.y + VoxelLookup::CornerTableInt[k].y);
  glm::vec2 colliderPos(0.0f);
  const VoxelLookup::Row& row = VoxelLookup::TriangleTable[config];
  // A cell names most of its points more than once: each is worked out and looked up on its
  // first use only, which gives the map the same calls in the same order as one per corner.
  glm::vec3 verts[8];
  int slots[8];
  unsigned seen = 0;
  for (int k = 0; k < row.count; ++k) {
    const int point = row.points[k];
    if (!(seen & (1u << point))) {
      seen |= 1u << point;
      verts[point] = TriangleVertex(position, square, point);
      slots[point] = VertForIndices(verts[point]);
    }
    triangles.push_back(slots[point]);
    colliderPos.x += verts[point].x;
    colliderPos.y += verts[point].y;
  }
  shapes.push_back({colliderPos / static_cast<float>(row.count), circleRadius});
}

void VoxelChunk::EmitStrip(glm::ivec2 position, int w, int endIndex) {
  const VoxelGrid& g = *grid;
  const int x = position.x;
  const int y = position.y;
  if (x + w <= g.sizeX && g.squareConfiguration[endIndex] == 0 && !physics3D)
    shapes.push_back({glm::vec2(static_cast<float>(x + w) - g.offset.x, static_cast<float>(y) - g.offset.y), circleRadius});
  const float x0 = static_cast<float>(x) - g.offset.x;
  const float x1 = static_cast<float>(x + w) - g.offset.x;
  const float y0 = static_cast<float>(y) - g.offset.y;
  const float y1 = static_cast<float>(y + 1) - g.offset.y;
  const int q0 = VertForIndices(glm::vec3(x0, y0, 0.0f));
  const int q1 = VertForIndices(glm::vec3(x0, y1, 0.0f));
  const int q2 = VertForIndices(glm::vec3(x1, y0, 0.0f));
  const int q3 = VertForIndices(glm::vec3(x1, y1, 0.0f));
  triangles.insert(triangles.end(), {q0, q1, q2, q2, q1, q3});
}

glm::vec3 VoxelChunk::TriangleVertex(glm::ivec2 position, const float* sq, int indices) const {
  const VoxelGrid& g = *grid;
  const float px = static_cast<float>(position.x);
  const float py = static_cast<float>(position.y);
  const glm::vec2 pt = VoxelLookup::PointTable[indices];
  glm::vec3 vert;
  if ((indices & 1) == 0) {
    vert = glm::vec3(pt.x + px - g.offset.x, pt.y + py - g.offset.y, 0.0f);
  } else {
    const int e = (indices - 1) / 2;
    const int a = VoxelLookup::EdgeIndexes[e][0];
    const int b = VoxelLookup::EdgeIndexes[e][1];
    const float da = sq[a];
    const float db = sq[b];
    glm::vec2 point;
    if (db == da) {
      point = glm::vec2(pt.x + px, pt.y + py);
    } else {
      const float t = std::clamp((g.isoSurface - da) / (db - da), 0.0f, 1.0f);
      const glm::vec2 A(static_cast<float>(VoxelLookup::CornerTableInt[a].x + position.x),
                        static_cast<float>(VoxelLookup::CornerTableInt[a].y + position.y));
      const glm::vec2 B(static_cast<float>(VoxelLookup::CornerTableInt[b].x + position.x),
                        static_cast<float>(VoxelLookup::CornerTableInt[b].y + position.y));
      point = glm::vec2(A.x + (B.x - A.x) * t, A.y + (B.y - A.y) * t);
    }
    // Edge points sit at z 0.1 so they never merge with a corner at the same x and y.
    if (e == 0 || e == 2)
      vert = glm::vec3(point.x - g.offset.x, pt.y + py - g.offset.y, 0.1f);
    else
      vert = glm::vec3(pt.x + px - g.offset.x, point.y - g.offset.y, 0.1f);
  }
  return vert;
}

int VoxelChunk::VertForIndices(const glm::vec3& vert) {
  const int index = verticesDictionary.FindOrAdd(vert, vertsCount);
  if (index != vertsCount) return index;
  const VoxelGrid& g = *grid;
  vertices.push_back(vert);
  uvs.push_back(glm::vec2((vert.x + g.offset.x + 0.5f) / static_cast<float>(g.dimensions.x),
                          (vert.y + g.offset.y + 0.5f) / static_cast<float>(g.dimensions.y)));
  return vertsCount++;
}

void VoxelChunk::CreateMesh() {
  if (shapes.empty()) {
    destroyRequested = true;
    return;
  }
  objectPoints.swap(newObjectPoints);
  newObjectPoints.clear();
  pointsMin = claimedMin;
  pointsMax = claimedMax;
  meshVertices.swap(vertices);
  meshTriangles.swap(triangles);
  meshUVs.swap(uvs);
  ++meshVersion;
  totalDensity = static_cast<int>(objectPoints.size());
  if (!checkDetach) {
    checkDetachTimer = true;
  } else if (waitToCheck <= 0.0f) {
    checkDetach = false;
    waitToCheck = 0.5f;
  }
  if (totalDensity > 0)
    readyForScan = true;
  else
    destroyRequested = true;
}

void VoxelChunk::ClearData() {
  newObjectPoints.clear();
  vertices.clear();
  triangles.clear();
  verticesDictionary.Clear();
  uvs.clear();
  vertsCount = 0;
}

bool VoxelChunk::TickSchedule(float deltaTime) {
  if (checkDetachTimer) {
    waitToCheck -= deltaTime;
    if (waitToCheck <= 0.0f) {
      checkDetachTimer = false;
      checkDetach = true;
      updateVoxels = true;
    }
  }
  return updateVoxels;
}

bool VoxelChunk::ObjectImpact(glm::vec2 p, float R, float intensity) {
  if (objectPoints.size() <= static_cast<size_t>(smallChunkPoints)) {
    ObjectImpactAllPoints(p, R, intensity);
    return false;
  }
  return ObjectImpactSquareCheck(p, R, intensity);
}

void VoxelChunk::ObjectImpactAllPoints(glm::vec2 p, float R, float intensity) {
  VoxelGrid& g = *grid;
  const float core = R / 2.0f;
  for (int i : objectPoints) {
    if (g.chunkPointsIndex[i] != objectIndex) continue;
    const glm::ivec2 c = g.GetCoords(i);
    const float d = Distance(p, c.x, c.y);
    if (d < core) {
      const float f = (1.0f - d / core) * intensity;
      g.density[i] = g.density[i] - std::min(g.density[i], f);
    }
    if (d < R) {
      g.squareConfiguration[i] = -1;
      g.density[i] -= (1.0f - d / R) * g.CrackValue(c.x, c.y);
    }
    g.shading[i].g += (1.0f - std::clamp(Ratio(d, R), 0.0f, 1.0f)) / 10.0f;
    g.UpdateSplatPixel(i, c.x, c.y);
  }
  updateVoxels = true;
}

bool VoxelChunk::ObjectImpactSquareCheck(glm::vec2 p, float R, float intensity) {
  VoxelGrid& g = *grid;
  const float core = R / 2.0f;
  const Box box = MakeBox(p, -R + 1.0f, R - 1.0f, g.dimensions);
  for (int x = box.x0; x < box.x1; ++x) {
    for (int y = box.y0; y < box.y1; ++y) {
      const int i = g.GetIndex(x, y);
      if (g.chunkPointsIndex[i] != objectIndex) continue;
      const float before = g.density[i];
      const float d = Distance(p, x, y);
      if (d < core) {
        const float f = (1.0f - d / core) * intensity;
        g.density[i] = g.density[i] - std::min(g.density[i], f);
      }
      if (d < R) {
        g.squareConfiguration[i] = -1;
        g.density[i] -= (1.0f - d / R) * g.CrackValue(x, y);
      }
      g.shading[i].g += (1.0f - std::clamp(Ratio(d, R), 0.0f, 1.0f)) / 10.0f + 0.5f * (before - g.density[i]);
      g.UpdateSplatPixel(i, x, y);
    }
  }
  updateVoxels = true;
  return true;
}

void VoxelChunk::ObjectImpactTexture(glm::vec2 p, float R, float minRange, const VoxelImage& texture, float scaleX,
                                     float scaleY, float deltaTime) {
  VoxelGrid& g = *grid;
  const Box box = MakeBox(p, -R + 1.0f, R - 1.0f, g.dimensions);
  for (int x = box.x0; x < box.x1; ++x) {
    for (int y = box.y0; y < box.y1; ++y) {
      const int i = g.GetIndex(x, y);
      if (g.chunkPointsIndex[i] != objectIndex) continue;
      const float d = Distance(p, x, y);
      if (d < R) {
        g.squareConfiguration[i] = -1;
        if (d > minRange) {
          const int tx = texture.width / 2 + static_cast<int>(std::trunc((static_cast<float>(x) - p.x) * scaleX));
          const int ty = texture.height / 2 + static_cast<int>(std::trunc((static_cast<float>(y) - p.y) * scaleY));
          const glm::vec4 c = texture.GetPixelClamped(tx, ty);
          g.density[i] -= 10.0f * deltaTime * c.r;
          g.shading[i].g += 10.0f * deltaTime * c.g;
        }
      }
      g.UpdateSplatPixel(i, x, y);
    }
  }
  updateVoxels = true;
}

float VoxelChunk::GetDensity(glm::vec2 p, float range) const {
  const VoxelGrid& g = *grid;
  const float r = 2.0f * range;
  const Box box = MakeBox(p, -r, r, g.dimensions);
  float sum = 0.0f;
  for (int x = box.x0; x < box.x1; ++x)
    for (int y = box.y0; y < box.y1; ++y) sum += std::max(g.density[g.GetIndex(x, y)], 0.0f);
  return sum;
}

void VoxelChunk::ShieldActivateChop(const glm::mat4& toWorld, glm::vec2 generator, float shieldSize, float shieldWidth) {
  VoxelGrid& g = *grid;
  for (int i : objectPoints) {
    if (g.chunkPointsIndex[i] != objectIndex) continue;
    const glm::ivec2 c = g.GetCoords(i);
    const glm::vec4 w = toWorld * glm::vec4(static_cast<float>(c.x) - g.offset.x, static_cast<float>(c.y) - g.offset.y, 0.0f, 1.0f);
    const float dx = w.x - generator.x;
    const float dy = w.y - generator.y;
    const float b = std::fabs(shieldSize - std::sqrt(dx * dx + dy * dy));
    if (b < shieldWidth) {
      updateVoxels = true;
      g.density[i] -= (shieldWidth - b) / 2.5f;
      g.squareConfiguration[i] = -1;
      g.shading[i].g += (shieldWidth - b) / 10.0f;
      g.UpdateSplatPixel(i, c.x, c.y);
    }
  }
}

void VoxelChunk::ApplyShatterCut() {
  VoxelGrid& g = *grid;
  for (int i : objectPoints) {
    const glm::ivec2 c = g.GetCoords(i);
    const float e = g.GetShatterEdge(c);
    g.density[i] -= e;
    g.shading[i].g += e * 0.5f;
    g.squareConfiguration[i] = -1;
    g.UpdateSplatPixel(i, c.x, c.y);
  }
}
