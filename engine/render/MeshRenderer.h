#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its material.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

class MeshRenderer : public Renderer {
 public:
  void Collect(const Camera& camera, DrawList& out) override;

 private:
  Ref<MeshFilter> filter_;
};

}  // namespace engine
