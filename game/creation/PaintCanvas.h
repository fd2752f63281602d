#pragma once
// The drawing behind the editable planet, free of engine calls: a fixed 256 x 256 density grid
// (257 x 257 per-point arrays, as a body's grid), the splat map (green heat, blue channel) and
// the colour map, brush strokes on them, a marching-squares mesh by the chunks' cell rules
// without colliders or splitting, and the map a destructible body is built from.
// PaintPlanet wraps it as a component; tests drive it directly.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/creation/PaintType.h"
#include "game/voxel/VertexMap.h"
#include "game/voxel/VoxelGrid.h"
#include "game/voxel/VoxelImage.h"

class PaintCanvas {
 public:
  static constexpr int kSize = 256;
  // Points below this or at kSize - kRim and beyond are never painted.
  static constexpr int kRim = 2;
  static constexpr float kMinimumRange = 1.0f;
  static inline const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
  static inline const glm::vec4 kEmptySplat{0.0f, 0.0f, 1.0f, 1.0f};

  // An empty drawing: every map point unpainted (-1), grey, blue channel 1, and an empty mesh.
  void Initialise();
  // One brush stroke at a position in the planet's space (the planet sits at the origin with
  // unit scale). `range` below kMinimumRange is raised to it: a zero radius would divide 0 by 0.
  void PaintTexture(glm::vec2 position, float range, float intensity, PaintType paintType, glm::vec4 paintColour,
                    float deltaTime);
  // Configuration pass, voxel pass, commit into mesh*.
  void GenerateObject();
  // The drawing in the map format of a body (red density, green heat, blue channel), quantised
  // to 8 bits as a map texture holds it, so a map saved to PNG builds the same body.
  void RetrievePlanetMap(VoxelImage& planetMap) const;
  // The reverse, for maps drawn elsewhere: red r gives density r + 0.2 (empty where r is 0),
  // green and blue go to the splat map; `colour` (may be empty: grey) to the colour map.
  // False when the map is not kSize a side.
  bool ImportPlanetMap(const VoxelImage& planetMap, const VoxelImage& colour);

  // Undo of the last stroke: BeginStroke keeps the drawing as it is; Undo puts it back.
  void BeginStroke();
  bool CanUndo() const { return undoValid_; }
  bool Undo();

  // After the arrays were replaced wholesale (a loaded record): owners of the cells recomputed,
  // the undo forgotten, the mesh rebuilt.
  void ResetAfterLoad();

  glm::ivec2 GetCoords(int index) const { return grid.GetCoords(index); }
  int GetIndex(int x, int y) const { return grid.GetIndex(x, y); }
  float GetDensity(int x, int y) const { return grid.GetDensity(x, y); }

  // The grid's dimensions (256, 256), offset (128, 128), sizeY 256 and isoSurface 0.5 stay
  // fixed; density, chunkPointsIndex, squareConfiguration and updateConfig are the drawing.
  VoxelGrid grid;
  VoxelImage texture;       // splat map ("_SplatMap")
  VoxelImage planetColour;  // colour map ("_Colours")
  std::vector<int> objectPoints;
  int objectIndex = 1;
  int squareCorners = 4;
  float square[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  // Scratch of the build in progress, and the committed mesh.
  std::vector<int> triangles;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  VertexMap verticesDictionary;
  int vertsCount = 0;
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshTriangles;
  std::vector<glm::vec2> meshUVs;
  std::uint64_t meshVersion = 0;
  std::uint64_t textureVersion = 0;  // grows with every change of either map

 private:
  void CheckVoxelConfiguration();
  void PopulateVoxels();
  void CreateVoxel(glm::ivec2 position, int index);
  void CreateTriangle(glm::ivec2 position, int config);
  int VertForIndices(const glm::vec3& vert);
  void CreateMesh();
  void ClearData();
  bool Claimable(int index, bool full) const;
  void Claim(int index);

  struct Snapshot {
    std::vector<float> density;
    std::vector<int> owner;
    std::vector<std::int8_t> config;
    std::vector<glm::vec4> splat, colour;
  };
  Snapshot undo_;
  bool undoValid_ = false;
};
