#pragma once
// What one camera pass draws: meshes by reference and quads (sprites, particles, line and
// trail segments) written into a shared vertex stream. The render system sorts the items by
// sorting order, depth and material, merges neighbouring quads that share a material and
// texture into one draw, and submits. Buffers keep their capacity between frames.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace engine {

class Material;
class Mesh;
class Texture;

struct DrawItem {
  int sortingOrder = 0;
  float depth = 0.0f;  // distance along the camera's view; farther draws first
  uint64_t materialKey = 0;
  uint64_t textureKey = 0;
  uint32_t sequence = 0;
  Material* material = nullptr;
  Mesh* mesh = nullptr;  // null: quads in the stream
  Texture* mainTexture = nullptr;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  glm::mat4 model{1.0f};
};

class DrawList {
 public:
  void Clear() {
    items_.clear();
    quads_.clear();
  }
  void AddMesh(Material* material, Mesh* mesh, const glm::mat4& model, int sortingOrder, float depth);
  // Room for `count` quads of four vertices each (bottom left, bottom right, top right, top left).
  // The pointer is valid until the next Add call.
  // Room for `count` more quads, so a caller whose count varies grows the list once, not whenever
  // a frame needs a few more than any before.
  void ReserveQuads(size_t count) { quads_.reserve(quads_.size() + count * 4); }
  Vertex* AddQuads(Material* material, Texture* mainTexture, uint32_t count, int sortingOrder, float depth);

  std::vector<DrawItem>& items() { return items_; }
  const std::vector<Vertex>& quadVertices() const { return quads_; }

 private:
  std::vector<DrawItem> items_;
  std::vector<Vertex> quads_;
};

}  // namespace engine
