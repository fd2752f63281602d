#include "game/voxel/VoxelChunk.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/core/Capacity.h"
#include "game/voxel/VoxelCell.h"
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
// gives the point up (0). Built twice, the wider vectors picked at load time where the CPU has them.
__attribute__((target_clones("avx2", "default"))) int ConfigureColumn(const float* __restrict density, std::int8_t* __restrict config, int* __restrict owner,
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
// Bit j of word 2k (2k + 1) tells whether row 64k + j of the column is a seed (a full seed).
void ColumnBits(const int* owner, const std::int8_t* config, int rows, int me, std::uint64_t* words) {
  for (int w = 0; w < (rows + 63) / 64; ++w) words[2 * w] = words[2 * w + 1] = 0;
  int y = 0;
#ifdef __SSE2__
  const __m128i mine = _mm_set1_epi32(me);
  const __m128i full = _mm_set1_epi8(15);
  for (; y + 16 <= rows; y += 16) {
    auto same = [&](int k) {
      return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(owner + y + k)), mine);
    };
    const __m128i seeds = _mm_packs_epi16(_mm_packs_epi32(same(0), same(4)), _mm_packs_epi32(same(8), same(12)));
    const __m128i fulls = _mm_and_si128(seeds, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(config + y)), full));
    const int shift = y % 64;
    words[(y / 64) * 2] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(seeds))) << shift;
    words[(y / 64) * 2 + 1] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(fulls))) << shift;
  }
#endif
  for (; y < rows; ++y) {
    if (owner[y] != me) continue;
    words[(y / 64) * 2] |= std::uint64_t{1} << (y % 64);
    if (config[y] == 15) words[(y / 64) * 2 + 1] |= std::uint64_t{1} << (y % 64);
  }
}
}  // namespace

// Bit j of a[i] becomes bit i of a[j].
void VoxelChunk::CellBits::Transpose64(std::uint64_t* a) {
  std::uint64_t m = 0x00000000FFFFFFFFull;
  for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
  }
}

void VoxelChunk::SpawnObject(VoxelGrid& g, const std::vector<int>& pointsList, int index) {
  grid = &g;
  objectIndex = index;
  readyForScan = false;
  destroyRequested = false;
  meshIndexed = false;
  verticesDictionary.Clear();
  // Sized once for the piece: a new chunk's map would otherwise double its way up, rehashing.
  verticesDictionary.Reserve(pointsList.size() + 64);
  ClearScratch();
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
  connected = swept && runGroups <= 1;
  swept = false;
  PopulateVoxels();
  if (!destroyRequested) CreateMesh();
  FinishRebuild();
}

void VoxelChunk::GenerateObject() {
  updateVoxels = false;
  if (destroyRequested || !grid) return;
  rebuiltIncrementally = TryIncrementalRebuild();
  if (rebuiltIncrementally) return;
  meshIndexed = false;
  verticesDictionary.Clear();
  ClearScratch();
  chunkPoints.clear();
  CheckVoxelConfiguration();
  CheckDetach();
  PopulateVoxels();
  if (!destroyRequested) CreateMesh();
  FinishRebuild();
}

// After every rebuild, full or not: the scratch lists are emptied, the vertex map is kept (it
// maps the committed mesh), and the chunk is the last to have written the grid.
void VoxelChunk::FinishRebuild() {
  ClearScratch();
  if (destroyRequested && wholeBoxOnDestroy)
    grid->LogWrite(objectIndex, pointsMin, pointsMax);
  else if (destroyRequested)
    LogLeftCells();
  dirtyMin = glm::ivec2(0);
  dirtyMax = glm::ivec2(-1);
  dirtyAll = false;
  syncStamp = grid->editStamp;
}

// A chunk that destroyed itself leaves the cells it gave up unclaimed to whoever runs a strip
// into them: only those are news to the others. Cells it passed on in the same rebuild (to the
// pieces it split into, or erased as crumbs, which log their own write) are no news to anyone,
// so after a shatter the pieces do not take the whole body's box for a change round them.
void VoxelChunk::LogLeftCells() {
  const VoxelGrid& g = *grid;
  glm::ivec2 lo(g.sizeX, g.sizeY), hi(-1);
  for (const int p : objectPoints)
    if (g.chunkPointsIndex[p] == -1 && g.updateConfig[p] && g.squareConfiguration[p] >= 1) {
      const glm::ivec2 c = g.GetCoords(p);
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  if (hi.x >= lo.x) grid->LogWrite(objectIndex, lo, hi);
}

void VoxelChunk::MarkTouched(int x0, int y0, int x1, int y1) {
  if (x1 < x0 || y1 < y0) return;
  if (dirtyMax.x < dirtyMin.x) {
    dirtyMin = {x0, y0};
    dirtyMax = {x1, y1};
  } else {
    dirtyMin = glm::min(dirtyMin, glm::ivec2(x0, y0));
    dirtyMax = glm::max(dirtyMax, glm::ivec2(x1, y1));
  }
  grid->LogWrite(objectIndex, {x0, y0}, {x1, y1});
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
  const int rows = y1 - y0 + 1;
  const int rowWords = (rows + 63) / 64;
  cellBits.Reset(x0, y0, x1 - x0 + 1, rows);
  // The seed and full bits of 64 columns at a time, 64 rows a word, turned into rows of the
  // cell bits a 64 x 64 block at a time.
  columnWords.resize(static_cast<size_t>(64 * rowWords * 2));
  size_t previous = 0, previousEnd = 0;  // runs of the column before
  for (int x = x0; x <= x1; ++x) {
    const size_t first = runs.size();
    const int base = x * stride;
    members += ConfigureColumn(density + base, config + base, owner + base, update + base, stride, y0, y1 + 1, me, iso);
    // The seed cells are now those still carrying the chunk's number.
    std::uint64_t* words = &columnWords[static_cast<size_t>(((x - x0) & 63) * rowWords * 2)];
    ColumnBits(owner + base + y0, config + base + y0, rows, me, words);
    for (int y = 0; y < rows;) {
      std::uint64_t word = words[(y / 64) * 2] >> (y % 64);
      if (word == 0) {
        y = (y / 64 + 1) * 64;
        continue;
      }
      y += std::countr_zero(word);
      const int open = y;
      for (;;) {
        const std::uint64_t gaps = ~words[(y / 64) * 2] >> (y % 64);
        if (gaps != 0) {
          y += std::countr_zero(gaps);
          break;
        }
        y = (y / 64 + 1) * 64;
      }
      y = std::min(y, rows);
      seedCells += y - open;
      runs.push_back({base + y0 + open, base + y0 + y, static_cast<int>(runs.size())});
    }
    if (((x - x0) & 63) == 63 || x == x1) cellBits.SetColumnBlock((x - x0) / 64, ((x - x0) & 63) + 1, columnWords.data(), rowWords);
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

void VoxelChunk::CellBits::SetColumnBlock(int block, int count, std::uint64_t* words, int rowWords) {
  std::uint64_t a[64];
  for (int w = 0; w < rowWords; ++w) {
    for (int kind = 0; kind < 2; ++kind) {
      for (int i = 0; i < 64; ++i) a[i] = i < count ? words[(i * rowWords + w) * 2 + kind] : 0;
      Transpose64(a);
      const int n = std::min(64, rows_ - w * 64);
      for (int r = 0; r < n; ++r) bits_[(static_cast<size_t>(w * 64 + r) * words_ + block) * 2 + kind] = a[r];
    }
  }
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
  connected = wholeGroupKept;
  if (wholeGroupKept) {
    // One group: it is the whole chunk, so it stays and only gives its points back (-1).
    int* owner = grid->chunkPointsIndex.data();
    for (const Run& r : runs) std::fill(owner + r.begin, owner + r.end, -1);
  } else {
    FloodGroups(swept ? objectPoints : chunkPoints);
    if (!connected && swept) connected = OneGroupStayed();
  }
  swept = false;
  chunkPointGroup.clear();
  if (shatterWait > 1.0f) shatter = false;
}

// After a detach pass that found more than one group: the seed cells still unowned and marked
// for the voxel pass are those of the groups that stay. Each that stays holds at least half of
// them, so fewer than two halves is one group, and the chunk is whole for the next rebuild.
bool VoxelChunk::OneGroupStayed() const {
  const int* owner = grid->chunkPointsIndex.data();
  const std::uint8_t* update = grid->updateConfig.data();
  int staying = 0;
  for (const Run& r : runs)
    for (int i = r.begin; i < r.end; ++i) staying += owner[i] == -1 && update[i] != 0 ? 1 : 0;
  return staying > 0 && staying < 2 * (seedCells / 2);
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
  int groups = 0;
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
        glm::ivec2 lo(g.sizeX, g.sizeY), hi(-1);
        for (int p : chunkPointGroup) {
          g.density[p] = 0.0f;
          g.updateConfig[p] = 0;
          lo = glm::min(lo, g.GetCoords(p));
          hi = glm::max(hi, g.GetCoords(p));
        }
        g.LogWrite(objectIndex, lo, hi);
      }
    }
    grouped += n;
    ++groups;
  }
  connected = groups == 1;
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
    const int listPos = static_cast<int>(newObjectPoints.size());
    newObjectPoints.push_back(p);
    claimedMin = glm::min(claimedMin, c);
    claimedMax = glm::max(claimedMax, c);
    if (!cellBits.Test(CellBits::full, c.x, c.y)) {
      EmitPartialCell(c, g.squareConfiguration[p], listPos);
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
    EmitStrip(c, w, p + w * stride, listPos);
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
  const int listPos = static_cast<int>(newObjectPoints.size());
  ClaimCell(index);
  claimedMin = glm::min(claimedMin, position);
  claimedMax = glm::max(claimedMax, position);
  const int config = grid->squareConfiguration[index];
  if (config < 15) {
    EmitPartialCell(position, config, listPos);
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
  EmitStrip(position, w, index + w * stride, listPos);
}

void VoxelChunk::EmitPartialCell(glm::ivec2 position, int config, int listPos) {
  const int tri = static_cast<int>(triangles.size());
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
  elements.push_back({position.y, position.x, position.x, listPos, tri, row.count, static_cast<int>(shapes.size())});
  shapes.push_back({colliderPos / static_cast<float>(row.count), circleRadius});
}

void VoxelChunk::EmitStrip(glm::ivec2 position, int w, int endIndex, int listPos) {
  const VoxelGrid& g = *grid;
  const int x = position.x;
  const int y = position.y;
  elements.push_back({y, x, x + w - 1, listPos, static_cast<int>(triangles.size()), 6, -1});
  if (x + w <= g.sizeX && g.squareConfiguration[endIndex] == 0 && !physics3D) {
    elements.back().circle = static_cast<int>(shapes.size());
    shapes.push_back({glm::vec2(static_cast<float>(x + w) - g.offset.x, static_cast<float>(y) - g.offset.y), circleRadius});
  }
  const std::array<glm::vec3, 4> corners = VoxelCell::StripCorners(x, y, w, g.offset);
  int q[4];
  for (int k = 0; k < 4; ++k) q[k] = VertForIndices(corners[k]);
  for (int k : VoxelCell::StripTriangles) triangles.push_back(q[k]);
}

glm::vec3 VoxelChunk::TriangleVertex(glm::ivec2 position, const float* sq, int indices) const {
  return VoxelCell::Vertex(position, sq, indices, grid->offset, grid->isoSurface);
}

int VoxelChunk::VertForIndices(const glm::vec3& vert) {
  const int index = verticesDictionary.FindOrAdd(vert, vertsCount);
  if (index != vertsCount) return index;
  const VoxelGrid& g = *grid;
  vertices.push_back(vert);
  uvs.push_back(VoxelCell::UV(vert, g.offset, g.dimensions));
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
  meshElements.swap(elements);
  // Room for what incremental rebuilds add before the next full one, so they do not allocate.
  engine::KeepSpareRoom(meshTriangles, meshTriangles.size());
  engine::KeepSpareRoom(meshVertices, meshVertices.size());
  engine::KeepSpareRoom(meshUVs, meshUVs.size());
  engine::KeepSpareRoom(meshElements, meshElements.size());
  engine::KeepSpareRoom(shapes, shapes.size());
  engine::KeepSpareRoom(spareShapes, shapes.size());
  engine::KeepSpareRoom(triangles, meshTriangles.size());
  engine::KeepSpareRoom(elements, meshElements.size());
  engine::KeepSpareRoom(vertices, meshVertices.size());
  engine::KeepSpareRoom(uvs, meshVertices.size());
  engine::KeepSpareRoom(vertexUses, meshVertices.size());
  engine::KeepSpareRoom(vertexRemap, meshVertices.size());
  meshIndexed = true;
  meshFromFullPasses = true;
  usesKnown = false;
  committedPoints = objectPoints.size();
  CommitSchedule();
}

void VoxelChunk::CommitSchedule(bool meshChanged) {
  ++meshVersion;
  if (meshChanged) ++shapeVersion;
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
  ClearScratch();
  verticesDictionary.Clear();
}

void VoxelChunk::ClearScratch() {
  newObjectPoints.clear();
  vertices.clear();
  triangles.clear();
  uvs.clear();
  elements.clear();
  vertsCount = 0;
}

void VoxelChunk::SurfaceCells(std::vector<int>& out) const {
  out.clear();
  if (!grid) return;
  engine::GrowWithHeadroom(out, meshElements.size());
  const int stride = grid->sizeY + 1;
  for (const MeshElement& m : meshElements) {
    if (m.x0 != m.x1) continue;  // a strip of full cells
    const int index = m.row + m.x0 * stride;
    const int config = grid->squareConfiguration[static_cast<size_t>(index)];
    if (config > 0 && config < 15) out.push_back(index);
  }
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
  glm::ivec2 lo(g.sizeX, g.sizeY), hi(-1);
  for (int i : objectPoints) {
    if (g.chunkPointsIndex[i] != objectIndex) continue;
    const glm::ivec2 c = g.GetCoords(i);
    const float d = Distance(p, c.x, c.y);
    if (d < core) {
      const float f = (1.0f - d / core) * intensity;
      g.density[i] = g.density[i] - std::min(g.density[i], f);
    }
    if (d < R) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
      g.squareConfiguration[i] = -1;
      g.density[i] -= (1.0f - d / R) * g.CrackValue(c.x, c.y);
      // Points out of reach gain no heat, so their splat pixels need not go up again.
      g.shading[i].g += (1.0f - std::clamp(Ratio(d, R), 0.0f, 1.0f)) / 10.0f;
      g.UpdateSplatPixel(i, c.x, c.y);
    }
  }
  MarkTouched(lo.x, lo.y, hi.x, hi.y);
  updateVoxels = true;
}

bool VoxelChunk::ObjectImpactSquareCheck(glm::vec2 p, float R, float intensity) {
  VoxelGrid& g = *grid;
  const float core = R / 2.0f;
  const Box box = MakeBox(p, -R + 1.0f, R - 1.0f, g.dimensions);
  MarkTouched(box.x0, box.y0, box.x1 - 1, box.y1 - 1);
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
  MarkTouched(box.x0, box.y0, box.x1 - 1, box.y1 - 1);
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
      dirtyAll = true;
      g.density[i] -= (shieldWidth - b) / 2.5f;
      g.squareConfiguration[i] = -1;
      g.shading[i].g += (shieldWidth - b) / 10.0f;
      g.UpdateSplatPixel(i, c.x, c.y);
    }
  }
  if (dirtyAll) grid->LogWrite(objectIndex, pointsMin, pointsMax);
}

void VoxelChunk::ApplyShatterCut() {
  VoxelGrid& g = *grid;
  dirtyAll = true;
  g.LogWrite(objectIndex, pointsMin, pointsMax);
  for (int i : objectPoints) {
    const glm::ivec2 c = g.GetCoords(i);
    const float e = g.GetShatterEdge(c);
    g.density[i] -= e;
    g.shading[i].g += e * 0.5f;
    g.squareConfiguration[i] = -1;
    g.UpdateSplatPixel(i, c.x, c.y);
  }
}

// The cells a rebuild can change are those whose case went stale or whose corners changed:
// the impacts' box, one more cell towards -x and -y. Around them lies a window one cell wider
// whose rim kept its cases and owners, so whatever crosses the rim is what it was at the last
// commit. With the chunk in one piece before and its seed cells inside the window still one
// group inside the window, nothing splits off (any path that ran through the window can go
// round inside it). Rows are independent in the voxel pass, and the list holds every strip's
// cells together in +x order, so the records of the touched rows' partial cells and strips are
// replaced by what their own cells now make: exactly what the full rebuild makes of them, as
// long as no new strip would run on into the next record's cells.
bool VoxelChunk::TryIncrementalRebuild() {
  VoxelGrid& g = *grid;
  if (!incrementalRebuilds || referencePasses || !meshIndexed || !connected || dirtyAll ||
      g.editStamp - syncStamp >= VoxelGrid::writeLogSize || objectPoints.size() != committedPoints)
    return false;
  // The full rebuild destroys a chunk that came out of its last rebuild too small.
  if (objectPoints.size() < static_cast<size_t>(minimumPoints)) return false;
  const int me = objectIndex;
  // A write too large to look through is left to the full passes unless it misses the chunk's
  // bounds; then only a rebuild that gives what they give may stand in for them.
  bool largeWriteMissed = false;
  // Others' writes count where they reach this chunk's cells (whose corners they may be).
  for (std::uint64_t s = syncStamp + 1; s <= g.editStamp; ++s) {
    const VoxelGrid::Write& w = g.writes[s % VoxelGrid::writeLogSize];
    if (w.stamp != s || w.writer < 0) return false;
    if (w.writer == me) continue;
    const glm::ivec2 lo = glm::max(w.lo - 1, glm::ivec2(0)), hi = glm::min(w.hi + 1, glm::ivec2(g.sizeX - 1, g.sizeY - 1));
    if (hi.x < lo.x || hi.y < lo.y) continue;
    const bool large = static_cast<size_t>(hi.x - lo.x + 1) * static_cast<size_t>(hi.y - lo.y + 1) * 4 > objectPoints.size();
    if (large && (hi.x < pointsMin.x || hi.y < pointsMin.y || lo.x > pointsMax.x || lo.y > pointsMax.y)) {
      largeWriteMissed = true;
      continue;
    }
    if (large) return false;
    bool reaches = false;
    for (int x = lo.x; x <= hi.x && !reaches; ++x) {
      const int* column = g.chunkPointsIndex.data() + g.GetIndex(x, 0);
      for (int y = lo.y; y <= hi.y && !reaches; ++y) reaches = column[y] == me;
    }
    if (!reaches) continue;
    if (dirtyMax.x < dirtyMin.x) {
      dirtyMin = w.lo;
      dirtyMax = w.hi;
    } else {
      dirtyMin = glm::min(dirtyMin, w.lo);
      dirtyMax = glm::max(dirtyMax, w.hi);
    }
  }
  const int cx0 = std::max(dirtyMin.x - 1, 0), cy0 = std::max(dirtyMin.y - 1, 0);
  const int cx1 = std::min(dirtyMax.x, g.sizeX - 1), cy1 = std::min(dirtyMax.y, g.sizeY - 1);
  if (cx1 < cx0 || cy1 < cy0) {
    if (largeWriteMissed) return KeepMeshAsFullPasses();
    // Nothing changed (the follow-up rebuild of the detach timer): the committed mesh stands,
    // committed again as the full rebuild would (the collider is set again, which the physics
    // sees).
    if (shatterWait > 1.0f) shatter = false;
    CommitSchedule(false);
    FinishRebuild();
    return true;
  }
  // No cell of the chunk next to anything that changed: typically a hit on a piece of the same
  // body, which every piece of it is dealt.
  if (meshFromFullPasses && !OwnsCellsIn(std::max(cx0 - 1, 0), std::max(cy0 - 1, 0), std::min(cx1 + 1, g.sizeX - 1),
                                         std::min(cy1 + 1, g.sizeY - 1)))
    return KeepMeshAsFullPasses();
  if (largeWriteMissed) return false;
  const int stride = g.sizeY + 1;
  const float iso = g.isoSurface;
  const float* density = g.density.data();
  int wx0 = 0, wy0 = 0, wx1 = -1, wy1 = -1, rows = 0, cols = 0;
  auto at = [&](int x, int y) { return static_cast<size_t>(x - wx0) * static_cast<size_t>(rows) + static_cast<size_t>(y - wy0); };
  int seeds = 0, released = 0;
  // The seed cells must stay one group inside a window whose rim the cut left alone. A window
  // one cell wider than the cut is tried first; a bore into the rim often joins up again only
  // a few cells round, so wider windows follow before the full passes are left to decide.
  for (const int margin : {1, 8, 32}) {
    if (margin > std::max(connectivityReach, 1)) return false;
    wx0 = std::max(cx0 - margin, 0), wy0 = std::max(cy0 - margin, 0);
    wx1 = std::min(cx1 + margin, g.sizeX - 1), wy1 = std::min(cy1 + margin, g.sizeY - 1);
    rows = wy1 - wy0 + 1, cols = wx1 - wx0 + 1;
    const size_t area = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    // A hit covering much of the chunk costs the full passes little more.
    if (area * 4 > objectPoints.size()) return false;
    // Nothing below grows past the window's cells (and two strip ends a row), so a warm chunk
    // allocates only for a larger window than it has seen.
    const size_t most = area + 2 * static_cast<size_t>(rows) + 8;
    for (auto* v : {&windowStack, &touchedElements, &holes}) v->reserve(most);
    planned.reserve(most);
    windowGroups.reserve(255);
    windowCase.resize(area);
    seeds = 0, released = 0;
    size_t first = 0;
    for (int x = wx0; x <= wx1; ++x) {
      for (int y = wy0; y <= wy1; ++y) {
        const int i = g.GetIndex(x, y);
        const int owner = g.chunkPointsIndex[i];
        int config = g.squareConfiguration[i];
        if (owner == me) {
          if (config == 0) return false;  // only a chunk assembled by hand lists an empty cell
          if (config < 0)
            config = (density[i] > iso ? 1 : 0) | (density[i + stride] > iso ? 2 : 0) |
                     (density[i + stride + 1] > iso ? 4 : 0) | (density[i + 1] > iso ? 8 : 0);
          if (config == 0) {
            ++released;
          } else if (seeds++ == 0) {
            first = at(x, y);
          }
        } else {
          // Cells a destroyed chunk gave back can be taken by a strip running into them.
          if (owner == -1 && g.updateConfig[i]) return false;
          config = -2;
        }
        windowCase[at(x, y)] = static_cast<std::int8_t>(config);
      }
    }
    if (seeds == 0 || objectPoints.size() - static_cast<size_t>(released) < static_cast<size_t>(minimumPoints))
      return false;
    // The seed cells in groups, each cell labelled with its group's number from 1. The one
    // group on the window's rim runs on into the rest of the chunk; any other is an island the
    // cut freed. Two groups on the rim may still meet outside the window: a wider one is tried.
    windowSeen.assign(area, 0);
    windowGroups.clear();
    int rimGroups = 0;
    for (size_t s = first; s < area && rimGroups < 2; ++s) {
      if (windowSeen[s] != 0 || windowCase[s] < 1) continue;
      if (windowGroups.size() == redoLabel - 1u) return false;
      windowGroups.push_back({0, glm::ivec2(cols, rows), glm::ivec2(-1), false, static_cast<int>(objectPoints.size())});
      const auto label = static_cast<std::uint8_t>(windowGroups.size());
      WindowGroup& group = windowGroups.back();
      windowStack.clear();
      windowStack.push_back(static_cast<int>(s));
      windowSeen[s] = label;
      while (!windowStack.empty()) {
        const int k = windowStack.back();
        windowStack.pop_back();
        ++group.cells;
        const int x = k / rows, y = k % rows;
        group.lo = glm::min(group.lo, glm::ivec2(x, y));
        group.hi = glm::max(group.hi, glm::ivec2(x, y));
        auto visit = [&](int nx, int ny, int nk) {
          if (nx < 0 || ny < 0 || nx >= cols || ny >= rows || windowSeen[static_cast<size_t>(nk)] ||
              windowCase[static_cast<size_t>(nk)] < 1)
            return;
          windowSeen[static_cast<size_t>(nk)] = label;
          windowStack.push_back(nk);
        };
        visit(x + 1, y, k + rows);
        visit(x - 1, y, k - rows);
        visit(x, y + 1, k + 1);
        visit(x, y - 1, k - 1);
      }
      group.rim = group.lo.x == 0 || group.lo.y == 0 || group.hi.x == cols - 1 || group.hi.y == rows - 1;
      rimGroups += group.rim ? 1 : 0;
    }
    if (rimGroups == 1) break;
    if (margin == 32) return false;
  }
  // Islands go the way the detach pass would take them: erased when small. A larger one leaves
  // as a new chunk, which is the full passes' work.
  auto islandAt = [&](size_t k) {
    return windowSeen[k] != 0 && windowSeen[k] != redoLabel && !windowGroups[windowSeen[k] - 1u].rim;
  };
  int islandCells = 0;
  for (const WindowGroup& group : windowGroups) {
    if (group.rim) continue;
    // The detach pass keeps every group of at least half the seed cells.
    if (group.cells > detachMinimumCells ||
        static_cast<size_t>(group.cells) >= (objectPoints.size() - static_cast<size_t>(released)) / 2)
      return false;
    islandCells += group.cells;
  }
  if (islandCells > 0) {
    if (objectPoints.size() - static_cast<size_t>(released + islandCells) < static_cast<size_t>(minimumPoints))
      return false;
    // An erased point is a corner of the cell diagonally below it, which may stay (its other
    // neighbours are not seeds): a partial one is emitted again from the new corner. Islands
    // are off the rim, so that cell is in the window.
    for (size_t k = 0; k < windowSeen.size(); ++k) {
      const size_t below = k - static_cast<size_t>(rows) - 1;
      if (islandAt(k) && windowSeen[below] != 0 && !islandAt(below) && windowCase[below] < 15)
        windowSeen[below] = redoLabel;
    }
  }

  // What the records of the touched rows become.
  touchedElements.clear();
  planned.clear();
  holes.clear();
  int keptCircles = static_cast<int>(shapes.size());
  bool partials = false;
  for (size_t e = 0; e < meshElements.size(); ++e) {
    const MeshElement& m = meshElements[e];
    if (m.row < wy0 || m.row > wy1 || m.x1 < wx0 || m.x0 > wx1) continue;
    // Outside the cut's rows only an island's records change (they go whole, as a strip's cells
    // are one group) and the partial cells that had an island's point for a corner.
    if ((m.row < cy0 || m.row > cy1) &&
        (islandCells == 0 || m.x0 < wx0 || (!islandAt(at(m.x0, m.row)) && windowSeen[at(m.x0, m.row)] != redoLabel)))
      continue;
    touchedElements.push_back(static_cast<int>(e));
    if (m.circle >= 0) --keptCircles;
    // Cells of a strip outside the window are full and unchanged.
    auto caseAt = [&](int x) { return x < wx0 || x > wx1 ? 15 : static_cast<int>(windowCase[at(x, m.row)]); };
    for (int x = m.x0; x <= m.x1;) {
      const int config = caseAt(x);
      const int listPos = m.listPos + (x - m.x0);
      assert(objectPoints[static_cast<size_t>(listPos)] == g.GetIndex(x, m.row));
      if (config < 0) return false;  // the records disagree with the grid
      if (config > 0 && x >= wx0 && x <= wx1 && islandAt(at(x, m.row))) {
        WindowGroup& island = windowGroups[windowSeen[at(x, m.row)] - 1u];
        island.firstListed = std::min(island.firstListed, listPos);
        holes.push_back(listPos);
        ++x;
        continue;
      }
      if (config == 0) {
        holes.push_back(listPos);
        ++x;
        continue;
      }
      if (config < 15) {
        planned.push_back({m.row, x, x, listPos, config, static_cast<int>(e)});
        partials = true;
        ++x;
        continue;
      }
      int end = x;
      while (end < m.x1 && caseAt(end + 1) == 15) ++end;
      if (end == m.x1 && end >= wx0 && end < wx1 && windowCase[at(end + 1, m.row)] == 15) return false;
      planned.push_back({m.row, x, end, listPos, 15, static_cast<int>(e)});
      x = end + 1;
    }
  }
  if (keptCircles == 0 && !partials) return false;

  // Committed from here on: the grid first, as the full passes leave it.
  meshFromFullPasses = false;
  for (int x = cx0; x <= cx1; ++x) {
    for (int y = cy0; y <= cy1; ++y) {
      const int config = windowCase[at(x, y)];
      if (config < 0) continue;
      const int i = g.GetIndex(x, y);
      g.squareConfiguration[i] = static_cast<std::int8_t>(config);
      if (config == 0) {
        g.chunkPointsIndex[i] = 0;
        g.updateConfig[i] = 1;
      }
    }
  }
  if (islandCells > 0) EraseIslands(wx0, wy0, rows);
  ReplaceMeshElements(touchedElements);
  DropListedHoles();
  committedPoints = objectPoints.size();
  if (shatterWait > 1.0f) shatter = false;
  chunkPointGroup.clear();
  CommitSchedule();
  FinishRebuild();
  return true;
}

// Whether any cell in the box (inclusive) is the chunk's, or unowned and open to a strip of it.
bool VoxelChunk::OwnsCellsIn(int x0, int y0, int x1, int y1) const {
  const VoxelGrid& g = *grid;
  for (int x = x0; x <= x1; ++x) {
    const int* owner = g.chunkPointsIndex.data() + g.GetIndex(x, 0);
    const std::uint8_t* update = g.updateConfig.data() + g.GetIndex(x, 0);
    for (int y = y0; y <= y1; ++y)
      if (owner[y] == objectIndex || (owner[y] == -1 && update[y] != 0)) return true;
  }
  return false;
}

// Nothing the full passes read has changed and the committed mesh is what they made of it, in
// their vertex order: they would make it again, so it is committed as they commit it (the
// collider set again, the detach timer started).
bool VoxelChunk::KeepMeshAsFullPasses() {
  if (!meshFromFullPasses) return false;
  if (shatterWait > 1.0f) shatter = false;
  chunkPointGroup.clear();
  CommitSchedule();
  FinishRebuild();
  return true;
}

void VoxelChunk::ReplaceMeshElements(const std::vector<int>& touched) {
  if (!usesKnown) {
    vertexUses.assign(meshVertices.size(), 0);
    for (int t : meshTriangles) ++vertexUses[static_cast<size_t>(t)];
    usesKnown = true;
  }
  for (int e : touched) {
    MeshElement& m = meshElements[static_cast<size_t>(e)];
    for (int k = 0; k < m.triCount; ++k) --vertexUses[static_cast<size_t>(meshTriangles[static_cast<size_t>(m.tri + k)])];
    m.row = -1;
  }
  // The records in list order, each touched one replaced by what its cells make now through the
  // usual emitters: triangles and circles come in the order the full rebuild gives them (the
  // physics sums the circles in that order), new vertices go to the end.
  meshVertices.swap(vertices);
  meshUVs.swap(uvs);
  vertsCount = static_cast<int>(vertices.size());
  triangles.clear();
  elements.clear();
  spareShapes.swap(shapes);
  shapes.clear();
  const int stride = grid->sizeY + 1;
  size_t next = 0;
  for (size_t e = 0; e < meshElements.size(); ++e) {
    MeshElement m = meshElements[e];
    if (m.row >= 0) {
      const int tri = static_cast<int>(triangles.size());
      triangles.insert(triangles.end(), meshTriangles.begin() + m.tri, meshTriangles.begin() + m.tri + m.triCount);
      m.tri = tri;
      if (m.circle >= 0) {
        shapes.push_back(spareShapes[static_cast<size_t>(m.circle)]);
        m.circle = static_cast<int>(shapes.size()) - 1;
      }
      elements.push_back(m);
      continue;
    }
    for (; next < planned.size() && planned[next].source == static_cast<int>(e); ++next) {
      const Planned& p = planned[next];
      const size_t from = triangles.size();
      if (p.config < 15) {
        EmitPartialCell({p.x0, p.row}, p.config, p.listPos);
      } else {
        const int w = p.x1 - p.x0 + 1;
        EmitStrip({p.x0, p.row}, w, grid->GetIndex(p.x0, p.row) + w * stride, p.listPos);
      }
      vertexUses.resize(vertices.size(), 0);
      for (size_t t = from; t < triangles.size(); ++t) ++vertexUses[static_cast<size_t>(triangles[t])];
    }
  }
  meshVertices.swap(vertices);
  meshUVs.swap(uvs);
  meshTriangles.swap(triangles);
  meshElements.swap(elements);
  // Unused vertices go; the last one moves into each gap.
  bool moved = false;
  size_t end = meshVertices.size();
  vertexRemap.resize(end);
  for (size_t v = 0; v < end; ++v) {
    vertexRemap[v] = static_cast<int>(v);
    if (vertexUses[v] != 0) continue;
    verticesDictionary.Assign(meshVertices[v], -1);
    while (end - 1 > v && vertexUses[end - 1] == 0) verticesDictionary.Assign(meshVertices[--end], -1);
    if (--end == v) break;
    meshVertices[v] = meshVertices[end];
    meshUVs[v] = meshUVs[end];
    vertexUses[v] = vertexUses[end];
    vertexRemap[end] = static_cast<int>(v);
    verticesDictionary.Assign(meshVertices[v], static_cast<int>(v));
    moved = true;
  }
  meshVertices.resize(end);
  meshUVs.resize(end);
  vertexUses.resize(end);
  if (moved)
    for (int& t : meshTriangles) t = vertexRemap[static_cast<size_t>(t)];
}

// As the detach pass erases a small group: its points lose their density and owner, and each
// island is logged as written in the order the list reaches it (the order the pass floods in).
void VoxelChunk::EraseIslands(int wx0, int wy0, int rows) {
  VoxelGrid& g = *grid;
  for (size_t k = 0; k < windowSeen.size(); ++k) {
    if (windowSeen[k] == 0 || windowSeen[k] == redoLabel || windowGroups[windowSeen[k] - 1u].rim) continue;
    const int i = g.GetIndex(wx0 + static_cast<int>(k) / rows, wy0 + static_cast<int>(k) % rows);
    g.density[i] = 0.0f;
    g.updateConfig[i] = 0;
    g.chunkPointsIndex[i] = -1;
  }
  std::sort(windowGroups.begin(), windowGroups.end(),
            [](const WindowGroup& a, const WindowGroup& b) { return a.firstListed < b.firstListed; });
  const glm::ivec2 origin(wx0, wy0);
  for (const WindowGroup& island : windowGroups)
    if (!island.rim) g.LogWrite(objectIndex, origin + island.lo, origin + island.hi);
}

// Released cells leave the list; the records' list positions close up behind them.
void VoxelChunk::DropListedHoles() {
  if (holes.empty()) return;
  std::sort(holes.begin(), holes.end());
  size_t out = static_cast<size_t>(holes[0]);
  for (size_t h = 0; h < holes.size(); ++h) {
    const size_t from = static_cast<size_t>(holes[h]) + 1;
    const size_t to = h + 1 < holes.size() ? static_cast<size_t>(holes[h + 1]) : objectPoints.size();
    std::copy(objectPoints.begin() + static_cast<std::ptrdiff_t>(from), objectPoints.begin() + static_cast<std::ptrdiff_t>(to),
              objectPoints.begin() + static_cast<std::ptrdiff_t>(out));
    out += to - from;
  }
  objectPoints.resize(out);
  for (MeshElement& m : meshElements) {
    if (m.listPos < holes[0]) continue;
    m.listPos -= static_cast<int>(std::upper_bound(holes.begin(), holes.end(), m.listPos) - holes.begin());
  }
}
