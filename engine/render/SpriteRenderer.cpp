/*
 * Builds sprites and turns each one into a single textured quad. Collect takes the corners from
 * GetWorldCorners, drops the quad if its bounding sphere is outside the camera's view, then writes
 * corners, texture coordinates and colour into the vertices the draw list hands out. The two
 * corner arrays share one order, from the lower left counterclockwise, and must keep it.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // The size is read here because texture is moved away below.
  if (rect.z <= 0.0f || rect.w <= 0.0f)
    rect = texture ? glm::vec4(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                   : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  // worldSize divides by this, so zero and negative scales become 100.
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  return s;
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const {
  // One instance for all sprite renderers, so those without a material of their own can batch.
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create("sprite");
    mat->name = "Sprites-Default";
    return mat;
  }();
  return m;
}

void SpriteRenderer::GetWorldCorners(glm::vec3 out[4]) const {
  if (!sprite) {
    for (int i = 0; i < 4; ++i) out[i] = transform().position();
    return;
  }
  const glm::vec2 size = sprite->worldSize();
  // A 4 by 4 rect at 40 pixels per unit is 0.1 wide; a centred pivot puts lo at -0.05 and hi at
  // 0.05.
  const glm::vec2 lo = -sprite->pivot * size;
  const glm::vec2 hi = lo + size;
  const glm::mat4& m = transform().localToWorldMatrix();
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

void SpriteRenderer::Collect(const Camera& camera, DrawList& out) {
  if (!sprite || !sprite->texture) return;
  Texture2D* tex = sprite->texture.get();
  glm::vec3 corners[4];
  GetWorldCorners(corners);
  const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
  const float radius = std::max(glm::distance(corners[0], corners[2]), glm::distance(corners[1], corners[3])) * 0.5f;
  if (!camera.OverlapsView(centre, radius)) return;
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  float u0 = sprite->rect.x / tw, u1 = (sprite->rect.x + sprite->rect.z) / tw;
  float v0 = sprite->rect.y / th, v1 = (sprite->rect.y + sprite->rect.w) / th;
  // Flipping swaps texture coordinates only, so the corners stay as GetWorldCorners reports them.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  Vertex* v = out.AddQuads(drawMaterial(), tex, 1, sortingOrder, camera.DepthOf(transform().position()));
  const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i) v[i] = {corners[i], uv[i], colour};
}

}  // namespace engine
