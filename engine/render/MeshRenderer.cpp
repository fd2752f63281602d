/*
 * Submits an object's mesh to the draw list unless its bounding box lies wholly outside the
 * orthographic view. The filter is looked up on first use and kept; a missing filter, mesh or
 * triangle list draws nothing.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

void MeshRenderer::Collect(const Camera& camera, DrawList& out) {
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  MeshFilter* f = filter_.get();
  if (!f || !f->mesh || f->mesh->triangles().empty()) return;
  const glm::mat4& model = transform().localToWorldMatrix();
  // Cull against the view rectangle using the bounds' corners in camera space.
  const Bounds& b = f->mesh->bounds();
  const glm::mat4 toCamera = camera.worldToCameraMatrix() * model;
  // Starts inverted, so the first corner replaces both limits.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the sign of one axis: i = 5 gives +x, -y, +z.
    const glm::vec3 corner = b.centre + b.extents * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    const glm::vec4 p = toCamera * glm::vec4(corner, 1.0f);
    lo = glm::min(lo, glm::vec2(p)), hi = glm::max(hi, glm::vec2(p));
  }
  const float halfH = camera.orthographicSize, halfW = camera.orthographicSize * camera.aspect();
  // Only x and y are tested; depth does not cull here. A box that just touches the edge is still
  // drawn.
  if (hi.x < -halfW || lo.x > halfW || hi.y < -halfH || lo.y > halfH) return;
  out.AddMesh(drawMaterial(), f->mesh.get(), model, sortingOrder, camera.DepthOf(transform().position()));
}

}  // namespace engine
