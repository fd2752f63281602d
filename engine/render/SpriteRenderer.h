#pragma once
// Draws a sprite as a quad in the object's plane, batched with neighbours that share its
// material and texture.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Colour colour = colours::white;
  bool flipX = false;
  bool flipY = false;

  void Collect(const Camera& camera, DrawList& out) override;
  // World-space corners of the drawn quad, for picking and bounds.
  void GetWorldCorners(glm::vec3 out[4]) const;

 protected:
  std::shared_ptr<Material> DefaultMaterial() const override;
};

}  // namespace engine
