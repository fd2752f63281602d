/*
 * Keeps an editable planet drawing as a density grid with a splat map and a colour map, and meshes
 * it by marching squares. A stroke changes the arrays and marks the touched cells with case -1;
 * GenerateObject recomputes those cases, turns the cells into triangles and swaps the result into
 * the mesh arrays. Import, Undo and ResetAfterLoad work on the drawing in bulk and end in the same
 * rebuild. The two version counters tell a viewer what has changed.
 */
#include "game/creation/PaintCanvas.h"

#include <algorithm>
#include <cmath>

#include "game/voxel/VoxelCell.h"
#include "game/voxel/VoxelLookup.h"

namespace {
// What an 8-bit texture channel keeps of a value: clamped into 0..1, to the nearest 1/255.
float Quantise(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }
}  // namespace

// Point (x, y) has index x * 257 + y. Owner -1 means none yet and case -1 means still to be
// computed; the closing rebuild settles both. An empty objectPoints marks a canvas as not
// initialised.
void PaintCanvas::Initialise() {
  // The grid's arrays are value-initialised, the padding column and row (256) included: they
  // stay empty (density 0, no case, no owner) and are only ever read as the far corners of
  // the last cells.
  grid.Initialise(glm::ivec2(kSize, kSize), 0.5f);
  texture.Resize(kSize, kSize);
  planetColour.Resize(kSize, kSize);
  objectPoints.clear();
  objectPoints.reserve(static_cast<size_t>(kSize) * kSize);
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      const int i = grid.GetIndex(x, y);
      grid.density[i] = -1.0f;
      objectPoints.push_back(i);
      grid.chunkPointsIndex[i] = -1;
      grid.squareConfiguration[i] = -1;
      texture.SetPixel(x, y, kEmptySplat);
      planetColour.SetPixel(x, y, kGrey);
    }
  }
  undoValid_ = false;
  ++textureVersion;
  GenerateObject();
}

void PaintCanvas::PaintTexture(glm::vec2 position, float range, float intensity, PaintType paintType,
                               glm::vec4 paintColour, float deltaTime) {
  if (objectPoints.empty()) return;
  // A stroke that is not a number would write NaN densities, which no save can hold.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(range) || !std::isfinite(intensity) ||
      !std::isfinite(deltaTime))
    return;
  range = std::max(range, kMinimumRange);
  const float px = position.x + grid.offset.x;
  const float py = position.y + grid.offset.y;
  const int W = texture.width;
  const int H = texture.height;
  // Results lie in 1..254 and the upper one is exclusive, so with the kRim test below only points
  // 2..253 are painted. A brush wholly off the map gets equal bounds and paints nothing.
  auto bound = [](float v, int size) {
    return static_cast<int>(std::trunc(std::clamp(v, 1.0f, static_cast<float>(size - 2))));
  };
  const int x0 = bound(px - range - 1.0f, W), x1 = bound(px + range + 1.0f, W);
  const int y0 = bound(py - range - 1.0f, H), y1 = bound(py + range + 1.0f, H);
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      const int i = grid.GetIndex(x, y);
      if (x < kRim || y < kRim) {
        grid.squareConfiguration[i] = -1;
        continue;
      }
      const float dx = static_cast<float>(x) - px;
      const float dy = static_cast<float>(y) - py;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > range) continue;
      grid.squareConfiguration[i] = -1;
      const float old = grid.density[i];
      // Falloff is linear. At range 10, intensity 1 and distance 4, f is 0.6: an unpainted point
      // goes from -1 to -0.4, clamped to 0, and a second call lifts it to 0.6, above the 0.5
      // surface. Density takes f whole on each call; the maps take c, scaled by frame time.
      const float f = (1.0f - d / range) * intensity;
      const float c = deltaTime * f;
      const glm::vec4 splat = texture.GetPixel(x, y);
      switch (paintType) {
        case PaintType::CraftVoxel: {
          const float now = std::clamp(old + f, 0.0f, 1.0f);
          grid.density[i] = now;
          // The point is a corner of the cells to its left and below as well: a case kept there
          // would leave a crack or a sliver where the brush's edge passes between points.
          if (now != old) {
            const int stride = grid.sizeY + 1;
            grid.squareConfiguration[i - 1] = -1;
            grid.squareConfiguration[i - stride] = -1;
            grid.squareConfiguration[i - stride - 1] = -1;
          }
          // Above 0 counts as drawn, even below the surface level; at 0 the point loses its heat
          // and colour. Erasing makes c negative, which raises blue.
          if (now > 0.0f) {
            texture.SetPixel(x, y, glm::vec4(0.0f, splat.g, std::clamp(splat.b - c, 0.0f, 1.0f), 1.0f));
          } else {
            planetColour.SetPixel(x, y, kGrey);
            texture.SetPixel(x, y, glm::vec4(0.0f, 0.0f, std::clamp(1.0f - c, 0.0f, 1.0f), 1.0f));
          }
          break;
        }
        case PaintType::PaintHeat:
          if (old > 0.0f)
            texture.SetPixel(x, y, glm::vec4(0.0f, std::clamp(splat.g + c, 0.0f, 1.0f), splat.b, 1.0f));
          else
            texture.SetPixel(x, y, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
          break;
        case PaintType::PaintVoxelTextureColour:
          if (grid.density[i] > 0.0f) {
            const float t = std::clamp(2.0f * c, 0.0f, 1.0f);
            const glm::vec4 p = planetColour.GetPixel(x, y);
            planetColour.SetPixel(x, y, p + (paintColour - p) * t);
          } else {
            planetColour.SetPixel(x, y, kGrey);
          }
          break;
      }
    }
  }
  ++textureVersion;
  // Heat leaves the density alone, so the mesh stands; cells marked -1 wait for the next rebuild.
  if (paintType != PaintType::PaintHeat) GenerateObject();
}

// The order matters: the first pass opens the cells for claiming, the second claims them into the
// scratch arrays, CreateMesh swaps those out, and ClearData empties what the swap brought back,
// the previous mesh.
void PaintCanvas::GenerateObject() {
  CheckVoxelConfiguration();
  PopulateVoxels();
  CreateMesh();
  ClearData();
}

// Bit k is set when corner k is strictly above the surface level: 0 is an empty cell, 15 a full
// one, and corners 0 and 1 alone give 3. A known case is kept, so code that changes a density must
// reset the cases of the four cells around that point.
void PaintCanvas::CheckVoxelConfiguration() {
  const float iso = grid.isoSurface;
  for (int p : objectPoints) {
    grid.updateConfig[p] = 1;
    if (grid.squareConfiguration[p] != -1) continue;
    const glm::ivec2 c = grid.GetCoords(p);
    int config = 0;
    for (int k = 0; k < 4; ++k)
      if (grid.GetDensity(c.x + VoxelLookup::CornerTableInt[k].x, c.y + VoxelLookup::CornerTableInt[k].y) > iso)
        config |= 1 << k;
    grid.squareConfiguration[p] = static_cast<std::int8_t>(config);
    grid.chunkPointsIndex[p] = config != 0 ? objectIndex : 0;
  }
}

void PaintCanvas::PopulateVoxels() {
  for (int p : objectPoints) CreateVoxel(grid.GetCoords(p), p);
}

bool PaintCanvas::Claimable(int index, bool full) const {
  const int config = grid.squareConfiguration[index];
  const int owner = grid.chunkPointsIndex[index];
  return grid.updateConfig[index] && (full ? config == 15 : config >= 1) && (owner == -1 || owner == objectIndex);
}

void PaintCanvas::Claim(int index) {
  grid.updateConfig[index] = 0;
  grid.chunkPointsIndex[index] = objectIndex;
}

void PaintCanvas::CreateVoxel(glm::ivec2 position, int index) {
  if (!Claimable(index, false)) return;
  Claim(index);
  const int config = grid.squareConfiguration[index];
  if (config < 15) {
    CreateTriangle(position, config);
    return;
  }
  // Full cells along +x become one quad, as in a chunk's rebuild.
  const int stride = grid.sizeY + 1;
  // Full cells at x 10, 11 and 12 give w = 3 and one quad; the later visits to 11 and 12 stop at
  // the first test. The loop may look at the padding column, x = 256, which never holds case 15.
  int w = 1;
  while (position.x + w <= grid.sizeX && Claimable(index + w * stride, true)) {
    Claim(index + w * stride);
    ++w;
  }
  const std::array<glm::vec3, 4> corners = VoxelCell::StripCorners(position.x, position.y, w, grid.offset);
  int q[4];
  for (int k = 0; k < 4; ++k) q[k] = VertForIndices(corners[k]);
  for (int k : VoxelCell::StripTriangles) triangles.push_back(q[k]);
}

void PaintCanvas::CreateTriangle(glm::ivec2 position, int config) {
  for (int k = 0; k < squareCorners; ++k)
    square[k] = grid.GetDensity(position.x + VoxelLookup::CornerTableInt[k].x, position.y + VoxelLookup::CornerTableInt[k].y);
  const VoxelLookup::Row& row = VoxelLookup::TriangleTable[config];
  // Each point is looked up on its first use, in the order a chunk looks them up.
  int slots[8];
  unsigned seen = 0;
  for (int k = 0; k < row.count; ++k) {
    const int point = row.points[k];
    if (!(seen & (1u << point))) {
      seen |= 1u << point;
      slots[point] = VertForIndices(VoxelCell::Vertex(position, square, point, grid.offset, grid.isoSurface));
    }
    triangles.push_back(slots[point]);
  }
}

// Stored indices are all below vertsCount, so getting vertsCount back means the vertex is new.
// This holds only while the map, the vertices and the count are cleared together.
int PaintCanvas::VertForIndices(const glm::vec3& vert) {
  const int index = verticesDictionary.FindOrAdd(vert, vertsCount);
  if (index != vertsCount) return index;
  vertices.push_back(vert);
  uvs.push_back(VoxelCell::UV(vert, grid.offset, grid.dimensions));
  return vertsCount++;
}

void PaintCanvas::CreateMesh() {
  // The planet stays even when the drawing is empty: there is nothing to destroy.
  meshVertices.swap(vertices);
  meshTriangles.swap(triangles);
  meshUVs.swap(uvs);
  ++meshVersion;
}

void PaintCanvas::ClearData() {
  vertices.clear();
  triangles.clear();
  uvs.clear();
  verticesDictionary.Clear();
  vertsCount = 0;
}

void PaintCanvas::RetrievePlanetMap(VoxelImage& planetMap) const {
  const int width = kSize, height = kSize;
  planetMap.Resize(width, height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      // Solid ground of density 1 gives (0.8 + 4) / 5 = 0.96, stored as 245/255. A point at 0.6
      // with two neighbours at 0.6 and two at 0 gives 0.32, below the surface level, and so 0.256.
      // Neighbours come from the grid, not from the output, so the visiting order is free.
      float v = grid.GetDensity(x, y) - 0.2f;
      if (x > 0 && x < width - 1 && y > 0 && y < height - 1) {
        v = (v + grid.GetDensity(x - 1, y) + grid.GetDensity(x + 1, y) + grid.GetDensity(x, y - 1) +
             grid.GetDensity(x, y + 1)) /
            5.0f;
        if (v < grid.isoSurface) v = v * 0.8f;
      }
      const glm::vec4 splat = texture.GetPixel(x, y);
      planetMap.SetPixel(x, y, glm::vec4(Quantise(v), Quantise(splat.g), Quantise(splat.b), 1.0f));
    }
  }
}

// Adds back the 0.2 that RetrievePlanetMap takes off but cannot reverse its averaging, so an
// exported drawing may return with slightly different edges.
bool PaintCanvas::ImportPlanetMap(const VoxelImage& planetMap, const VoxelImage& colour) {
  if (planetMap.width != kSize || planetMap.height != kSize) return false;
  if (objectPoints.empty()) Initialise();
  const bool hasColour = colour.width == kSize && colour.height == kSize;
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      const int i = grid.GetIndex(x, y);
      const glm::vec4 p = planetMap.GetPixel(x, y);
      // All four sides are forced empty, so the outline closes inside the map whatever the picture
      // holds at its edge.
      const bool rim = x < kRim || y < kRim || x >= kSize - kRim || y >= kSize - kRim;
      const float r = std::isfinite(p.r) ? p.r : 0.0f;
      grid.density[i] = rim || r <= 0.0f ? -1.0f : std::clamp(r + 0.2f, 0.0f, 1.0f);
      grid.squareConfiguration[i] = -1;
      grid.chunkPointsIndex[i] = -1;
      texture.SetPixel(x, y, glm::vec4(0.0f, std::clamp(p.g, 0.0f, 1.0f), std::clamp(p.b, 0.0f, 1.0f), 1.0f));
      glm::vec4 c = hasColour ? glm::clamp(colour.GetPixel(x, y), 0.0f, 1.0f) : kGrey;
      c.a = 1.0f;
      planetColour.SetPixel(x, y, grid.density[i] > 0.0f ? c : kGrey);
    }
  }
  grid.Touch();
  undoValid_ = false;
  ++textureVersion;
  GenerateObject();
  return true;
}

// The mesh is not copied because Undo rebuilds it, nor updateConfig because the configuration pass
// sets it anyway.
void PaintCanvas::BeginStroke() {
  if (objectPoints.empty()) return;
  // assign() keeps the buffers' capacity, so strokes after the first allocate nothing.
  undo_.density.assign(grid.density.begin(), grid.density.end());
  undo_.owner.assign(grid.chunkPointsIndex.begin(), grid.chunkPointsIndex.end());
  undo_.config.assign(grid.squareConfiguration.begin(), grid.squareConfiguration.end());
  undo_.splat.assign(texture.pixels.begin(), texture.pixels.end());
  undo_.colour.assign(planetColour.pixels.begin(), planetColour.pixels.end());
  undoValid_ = true;
}

// There is one level: with the flag cleared, a second call returns false instead of swapping the
// undone stroke back in. Cases return together with the densities they belong to.
bool PaintCanvas::Undo() {
  if (!undoValid_) return false;
  undoValid_ = false;
  grid.density.swap(undo_.density);
  grid.chunkPointsIndex.swap(undo_.owner);
  grid.squareConfiguration.swap(undo_.config);
  texture.pixels.swap(undo_.splat);
  planetColour.pixels.swap(undo_.colour);
  grid.Touch();
  ++textureVersion;
  GenerateObject();
  return true;
}

// The caller must have set the cases to -1 beforehand: a kept case would be meshed as it stands,
// whatever the new density.
void PaintCanvas::ResetAfterLoad() {
  for (int p : objectPoints) grid.chunkPointsIndex[p] = -1;
  undoValid_ = false;
  ++textureVersion;
  GenerateObject();
}
