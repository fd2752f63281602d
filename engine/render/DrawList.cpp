/*
 * Queues one pass's drawing: a mesh becomes an item pointing at it, and quads become an item
 * naming a range of the shared vertex stream, which the caller fills through the returned pointer.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

void DrawList::AddMesh(Material* material, Mesh* mesh, const glm::mat4& model, int sortingOrder, float depth) {
  DrawItem item;
  item.sortingOrder = sortingOrder;
  item.depth = depth;
  item.materialKey = material ? material->instanceId() : 0;
  item.sequence = static_cast<uint32_t>(items_.size());
  item.material = material;
  item.mesh = mesh;
  item.model = model;
  items_.push_back(item);
}

Vertex* DrawList::AddQuads(Material* material, Texture* mainTexture, uint32_t count, int sortingOrder, float depth) {
  DrawItem item;
  item.sortingOrder = sortingOrder;
  item.depth = depth;
  item.materialKey = material ? material->instanceId() : 0;
  item.textureKey = mainTexture ? mainTexture->instanceId() : 0;
  item.sequence = static_cast<uint32_t>(items_.size());
  item.material = material;
  item.mainTexture = mainTexture;
  // Counts quads, not vertices: 12 vertices already stored make this item start at quad 3.
  item.firstQuad = static_cast<uint32_t>(quads_.size() / 4);
  item.quadCount = count;
  items_.push_back(item);
  quads_.resize(quads_.size() + static_cast<size_t>(count) * 4);
  // Taken after the resize, which may move the storage.
  return quads_.data() + static_cast<size_t>(item.firstQuad) * 4;
}

}  // namespace engine
