#pragma once
// The planet the player draws in the creator: a PaintCanvas shown through a mesh and two
// textures ("_SplatMap", "_Colours"), uploaded once per stroke. It has no collider and no
// body; Play turns it into an ordinary destructible planet (CreationController).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/Colour.h"
#include "game/creation/PaintCanvas.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class Texture2D;
namespace ui {
class Image;
}
}  // namespace engine

class PaintPlanet : public engine::Behaviour {
 public:
  PaintCanvas canvas;
  std::shared_ptr<engine::Texture2D> texture;       // "_SplatMap"
  std::shared_ptr<engine::Texture2D> planetColour;  // "_Colours"
  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  // The swatch whose colour the colour brush paints.
  engine::Ref<engine::ui::Image> _paintTextureColour;

  void Initialise();
  // Remembers the swatch and makes it grey.
  void SetPaintTextureImage(engine::ui::Image* image);
  void PaintTexture(glm::vec2 position, float range, float intensity, PaintType paintType);
  void RetrievePlanetMap(VoxelImage& planetMap) const { canvas.RetrievePlanetMap(planetMap); }
  bool ImportPlanetMap(const VoxelImage& planetMap, const VoxelImage& colour);
  void BeginStroke() { canvas.BeginStroke(); }
  bool Undo();
  // Takes a whole drawing (a loaded slot) and shows it.
  void ReplaceCanvas(PaintCanvas&& drawing);
  glm::vec4 PaintColour() const;
  // Shows the canvas: the mesh and the textures when they changed.
  void CreateMesh();

 protected:
  void Awake() override;

 private:
  void UploadTextures();
  std::vector<engine::Colour> pixels_;
  std::uint64_t shownMesh_ = 0, shownTextures_ = 0;
  bool initialised_ = false;
};
