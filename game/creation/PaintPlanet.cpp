/*
 * Shows a PaintCanvas on screen. Initialise must come first: it creates the mesh and the textures,
 * and until then strokes, undo, import and canvas replacement do nothing. Each of these changes
 * the canvas and then calls CreateMesh, which compares the canvas's version counters with the last
 * ones shown and uploads just the part that differs.
 */
#include "game/creation/PaintPlanet.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

void PaintPlanet::Awake() {
  meshFilter = GetComponent<engine::MeshFilter>();
  meshRenderer = GetComponent<engine::MeshRenderer>();
}

void PaintPlanet::Initialise() {
  // Looks the components up again, so they are set even when Initialise runs before the engine
  // calls Awake.
  Awake();
  mesh = engine::Mesh::Create();
  mesh->MarkDynamic();
  mesh->name = sceneObject().name();
  if (meshFilter) meshFilter->SetMesh(mesh);
  texture = engine::Texture2D::Create(PaintCanvas::kSize, PaintCanvas::kSize);
  texture->name = "PaintPlanet splat";
  texture->SetFilterMode(engine::FilterMode::Bilinear);
  planetColour = engine::Texture2D::Create(PaintCanvas::kSize, PaintCanvas::kSize);
  planetColour->name = "PaintPlanet colours";
  planetColour->SetFilterMode(engine::FilterMode::Bilinear);
  pixels_.reserve(static_cast<size_t>(PaintCanvas::kSize) * PaintCanvas::kSize);
  canvas.Initialise();
  if (meshRenderer && meshRenderer->sharedMaterial()) {
    const auto& own = meshRenderer->material();
    own->SetTexture("_SplatMap", texture);
    own->SetTexture("_Colours", planetColour);
    own->SetFloat("_HighlightScale", static_cast<float>(PaintCanvas::kSize / 2));
    own->SetFloat("_ShatterAmount", 0.0f);
  }
  initialised_ = true;
  // canvas.Initialise has raised both versions above 0, so zeros here force the first upload.
  shownMesh_ = shownTextures_ = 0;
  CreateMesh();
}

void PaintPlanet::SetPaintTextureImage(engine::ui::Image* image) {
  _paintTextureColour = image;
  if (image) image->colour = PaintCanvas::kGrey;
}

glm::vec4 PaintPlanet::PaintColour() const {
  return _paintTextureColour ? _paintTextureColour->colour : PaintCanvas::kGrey;
}

void PaintPlanet::PaintTexture(glm::vec2 position, float range, float intensity, PaintType paintType) {
  if (!initialised_) return;
  canvas.PaintTexture(position, range, intensity, paintType, PaintColour(), engine::Time::deltaTime());
  CreateMesh();
}

bool PaintPlanet::ImportPlanetMap(const VoxelImage& planetMap, const VoxelImage& colour) {
  if (!initialised_ || !canvas.ImportPlanetMap(planetMap, colour)) return false;
  CreateMesh();
  return true;
}

bool PaintPlanet::Undo() {
  if (!initialised_ || !canvas.Undo()) return false;
  CreateMesh();
  return true;
}

void PaintPlanet::ReplaceCanvas(PaintCanvas&& drawing) {
  if (!initialised_) return;
  canvas = std::move(drawing);
  // The versions counted on another canvas: show everything again.
  shownMesh_ = canvas.meshVersion - 1;
  // A version of 0 wraps to the largest value here, which still differs.
  shownTextures_ = canvas.textureVersion - 1;
  CreateMesh();
}

void PaintPlanet::CreateMesh() {
  // Before Initialise there is neither a mesh nor a texture to fill.
  if (!mesh) return;
  // A heat stroke raises only the texture version, so the mesh is left alone.
  if (shownMesh_ != canvas.meshVersion) {
    shownMesh_ = canvas.meshVersion;
    mesh->Clear();
    // The triangles index the vertices, so the vertices go in first; normals come after both.
    mesh->SetVertices(canvas.meshVertices);
    mesh->SetTriangles(canvas.meshTriangles);
    mesh->SetUVs(canvas.meshUVs);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
  }
  if (shownTextures_ != canvas.textureVersion) {
    shownTextures_ = canvas.textureVersion;
    UploadTextures();
  }
}

// pixels_ serves both textures in turn, so the first must take its pixels before the buffer is
// refilled.
void PaintPlanet::UploadTextures() {
  pixels_.assign(canvas.texture.pixels.begin(), canvas.texture.pixels.end());
  texture->SetPixels(pixels_);
  texture->Apply();
  pixels_.assign(canvas.planetColour.pixels.begin(), canvas.planetColour.pixels.end());
  planetColour->SetPixels(pixels_);
  planetColour->Apply();
}
