#pragma once
// The algorithm of one chunk of a destructible body, free of engine calls: it owns a
// connected set of grid points and rebuilds from the shared grid by marching squares into a
// mesh (vertices, triangles, uvs) and a group of collider circles. VoxelObject wraps it as a
// component; tests and benchmarks drive it directly.
//
// Invariant between rebuilds: every point of objectPoints has chunkPointsIndex equal to
// objectIndex, and no other grid point carries that number.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "game/voxel/VertexMap.h"
#include "game/voxel/VoxelGrid.h"

struct VoxelCircle {
  glm::vec2 centre{0.0f};
  float radius = 0.7f;
};

class VoxelChunk {
 public:
  static constexpr float circleRadius = 0.7f;
  static constexpr int minimumPoints = 6;    // fewer and the chunk destroys itself
  static constexpr int smallChunkPoints = 500;  // at most this many take the point pass
  static constexpr int detachMinimumCells = 15;  // groups of this many or fewer are erased
  // A destroyed chunk logs its whole box as written, as it used to, rather than only the cells
  // it leaves: kept so benchmarks can time both in one run.
  static inline bool wholeBoxOnDestroy = false;

  // Set-up: claims the points and builds at once (no detach pass). Points of the grid's last
  // column or row are not cells and are left out.
  void SpawnObject(VoxelGrid& grid, const std::vector<int>& pointsList, int index);
  // Rebuild: when only this chunk's impacts wrote to the grid since its last rebuild and they
  // cannot have split it, only the rows of cells they touched are redone; otherwise the full
  // rebuild (configuration pass, detach pass, voxel pass, commit, scratch clear). Both give the
  // same points, cases, triangles and circles in the same order; the incremental one may number
  // the vertices differently.
  void GenerateObject();

  void CheckVoxelConfiguration();
  void CheckDetach();
  void PopulateVoxels();
  void CreateVoxel(glm::ivec2 position, int index);
  int VertForIndices(const glm::vec3& vert);
  void CreateMesh();
  void ClearData();

  // Impacts, in grid coordinates (p) and grid steps (R). Each marks the chunk for a rebuild.
  // The dispatch without texture: the point pass for chunks of at most 500 points, else the box
  // pass. Returns true when the box pass ran, which knocks the body out of its orbit.
  bool ObjectImpact(glm::vec2 p, float R, float intensity);
  void ObjectImpactAllPoints(glm::vec2 p, float R, float intensity);
  // Returns true: a heavy hit that knocks the body out of its orbit.
  bool ObjectImpactSquareCheck(glm::vec2 p, float R, float intensity);
  // The texture stamp; `p` is already multiplied by the chunk's scale x.
  void ObjectImpactTexture(glm::vec2 p, float R, float minRange, const VoxelImage& texture, float scaleX,
                           float scaleY, float deltaTime);
  // Sum of positive density in the box of half-size 2 * range around p, whoever owns it.
  float GetDensity(glm::vec2 p, float range) const;
  // Ring cut of the machine world's shield; `toWorld` maps a local grid position to world.
  void ShieldActivateChop(const glm::mat4& toWorld, glm::vec2 generator, float shieldSize, float shieldWidth);
  // The shatter cut along the body's shatter pattern (density down, heat up, cells stale).
  void ApplyShatterCut();

  // Per-frame part of the rebuild scheduling; true when a rebuild is due at the end of the frame.
  bool TickSchedule(float deltaTime);

  // The committed mesh's partial cells (grid indices), where its surface runs, in the mesh's
  // order: what the collider's outline is built from, without reading every owned point.
  void SurfaceCells(std::vector<int>& out) const;

  // Asked of the owner. spawnGroup gets a group of more than 15 cells (sorted by the owner).
  std::function<void(std::vector<int>& group)> spawnGroup;

  VoxelGrid* grid = nullptr;
  int objectIndex = 0;
  bool physics3D = false;
  // Walk every pass point by point in list order over the grid itself: the slow form that the
  // sweeps must agree with exactly (tests compare the two).
  bool referencePasses = false;
  bool incrementalRebuilds = true;
  bool rebuiltIncrementally = false;  // how the last rebuild went
  // How many cells round a cut the incremental rebuild looks to see the chunk still whole
  // before it leaves that to the full passes (1: only the cells next to the cut).
  int connectivityReach = 32;

  std::vector<int> objectPoints;
  std::vector<int> newObjectPoints;
  // The detach seeds when the configuration pass walked the list; a sweep in memory order
  // leaves it empty and the seeds are the owned points that still carry the chunk's number.
  std::vector<int> chunkPoints;
  static inline thread_local std::vector<int> chunkPointGroup;  // the group handed to spawnGroup
  // The group being flooded and the spans still to extend: shared by every chunk, as one floods
  // at a time (the pieces it spawns meanwhile are built without a flood).
  static inline thread_local std::vector<int> queue;
  static inline thread_local std::vector<int> fillStack;

  // Scratch of the rebuild in progress.
  std::vector<int> triangles;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  VertexMap verticesDictionary;
  int vertsCount = 0;

  // The shape group: the collider's complete set of circles after the last voxel pass.
  std::vector<VoxelCircle> shapes;
  // The last committed mesh; swapped with the scratch lists so that no rebuild allocates.
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshTriangles;
  std::vector<glm::vec2> meshUVs;
  std::uint64_t meshVersion = 0;
  // Bumped only when the committed mesh (and so the surface the collider is built from) may
  // differ from the one before: a commit that found nothing changed leaves it.
  std::uint64_t shapeVersion = 0;

  int totalDensity = 0;
  bool readyForScan = false;
  bool destroyRequested = false;

  bool shatter = false;
  float shatterWait = 0.0f;
  float waitToCheck = 0.0f;
  bool checkDetachTimer = false;
  bool checkDetach = false;
  bool updateVoxels = false;

 private:
  glm::vec3 TriangleVertex(glm::ivec2 position, const float* sq, int indices) const;
  void ClearScratch();
  void FinishRebuild();
  void LogLeftCells();
  void CommitSchedule(bool meshChanged = true);
  void MarkTouched(int x0, int y0, int x1, int y1);
  bool TryIncrementalRebuild();
  bool OwnsCellsIn(int x0, int y0, int x1, int y1) const;
  bool KeepMeshAsFullPasses();
  void ReplaceMeshElements(const std::vector<int>& touched);
  void DropListedHoles();
  void ClaimCell(int index);
  float Corner(int x, int y) const { return grid->GetDensity(x, y); }
  bool SweepConfiguration();
  void ConfigureInListOrder();
  void FloodGroups(const std::vector<int>& seeds);
  bool OneGroupStayed() const;
  void EraseIslands(int wx0, int wy0, int rows);
  int FindRun(int r);
  void PopulateFromCellBits();
  bool Claimable(int index, bool full) const;
  void EmitPartialCell(glm::ivec2 position, int config, int listPos);
  void EmitStrip(glm::ivec2 position, int w, int endIndex, int listPos);

  // What the committed mesh is made of, one record per partial cell or strip of full cells, in
  // the order of their triangles: the cells (one row, x0..x1, listed from listPos on), their
  // triangle corners and their circle (-1 for none).
  struct MeshElement {
    int row, x0, x1, listPos, tri, triCount, circle;
  };
  std::vector<MeshElement> elements;      // of the rebuild in progress
  std::vector<MeshElement> meshElements;  // of the committed mesh
  std::vector<int> vertexUses;            // triangle corners per committed vertex
  bool usesKnown = false;
  bool meshIndexed = false;  // the records and the vertex map describe the committed mesh
  bool meshFromFullPasses = false;  // and it is in the full passes' own order, not renumbered
  bool connected = false;    // the committed points form one four-way group
  size_t committedPoints = 0;
  std::uint64_t syncStamp = 0;  // the grid's edit stamp at the last rebuild
  glm::ivec2 dirtyMin{0}, dirtyMax{-1};  // points whose density or case the impacts changed
  bool dirtyAll = false;
  // Scratch of an incremental rebuild.
  struct Planned {
    int row, x0, x1, listPos, config;
    int source;  // the record it replaces
  };
  // Shared by every chunk (one rebuilds at a time): a chunk's first hit would otherwise size
  // buffers of its own, and a carved planet has hundreds of chunks.
  static inline thread_local std::vector<std::int8_t> windowCase;
  static inline thread_local std::vector<std::uint8_t> windowSeen;  // the group of each window cell, 0 for none
  static constexpr std::uint8_t redoLabel = 255;  // a cell that stays, emitted again
  // The seed cells' groups inside the window, in window-cell bounds.
  struct WindowGroup {
    int cells;
    glm::ivec2 lo, hi;
    bool rim;         // reaches the window's rim
    int firstListed;  // the first list position of its cells
  };
  static inline thread_local std::vector<WindowGroup> windowGroups;
  static inline thread_local std::vector<int> windowStack;
  static inline thread_local std::vector<int> touchedElements;
  static inline thread_local std::vector<Planned> planned;
  static inline thread_local std::vector<int> holes;
  std::vector<int> vertexRemap;
  std::vector<VoxelCircle> spareShapes;

  // Row-major bits over the sweep's box, 64 cells a block: the seed cells not emitted yet in
  // this voxel pass, and the full seed cells (case 15).
  class CellBits {
   public:
    enum Kind { open = 0, full = 1 };
    void Reset(int x0, int y0, int columns, int rows);
    // Columns block * 64 .. + count from column words (see ColumnBits), every row at once.
    void SetColumnBlock(int block, int count, std::uint64_t* words, int rowWords);
    static void Transpose64(std::uint64_t* a);
    bool Test(Kind kind, int x, int y) const;
    void Clear(int x, int y, int count);  // no longer open
    int OpenFullRun(int x, int y) const;  // open full cells from (x, y) along +x

   private:
    std::uint64_t* Block(int column, int row) { return &bits_[(static_cast<size_t>(row) * words_ + column / 64) * 2]; }
    const std::uint64_t* Block(int column, int row) const {
      return &bits_[(static_cast<size_t>(row) * words_ + column / 64) * 2];
    }
    int x0_ = 0, y0_ = 0, columns_ = 0, rows_ = 0, words_ = 0;
    std::vector<std::uint64_t> bits_;
  };
  CellBits cellBits;
  std::vector<std::uint64_t> columnWords;
  bool wholeGroupKept = false;

  // Column runs of seed cells found by the sweep, joined four-way across columns; one group
  // left means the detach pass has nothing to split off.
  struct Run {
    int begin, end;  // grid indices [begin, end) in one column
    int parent;
  };
  std::vector<Run> runs;
  int runGroups = 0;
  int seedCells = 0;
  bool swept = false;
  // Cell bounds of objectPoints, and of the points claimed by the rebuild in progress.
  glm::ivec2 pointsMin{0}, pointsMax{-1};
  glm::ivec2 claimedMin{0}, claimedMax{-1};
};
