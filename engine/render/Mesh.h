#pragma once
// A triangle mesh: positions, triangles, texture coordinates and float colours on the CPU,
// uploaded to the device when it changed and is next drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTypes.h"

namespace engine {

struct Bounds {
  glm::vec3 centre{0.0f};
  glm::vec3 extents{0.0f};
  glm::vec3 min() const { return centre - extents; }
  glm::vec3 max() const { return centre + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

  std::string name;

  // Setting vertices keeps the other channels only when their size still matches.
  void SetVertices(const std::vector<glm::vec3>& positions);
  void SetTriangles(const std::vector<int>& triangles);
  void SetUVs(const std::vector<glm::vec2>& uvs);
  void SetColours(const std::vector<glm::vec4>& colours);
  void SetNormals(const std::vector<glm::vec3>& normals);
  // Empties every channel (keeps capacity, so rebuilding a chunk does not allocate).
  void Clear();

  const std::vector<glm::vec3>& vertices() const { return positions_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<glm::vec2>& uv() const { return uvs_; }
  const std::vector<glm::vec4>& colours() const { return colours_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  size_t vertexCount() const { return positions_.size(); }

  // Area-weighted face normals summed per vertex.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Tells the device this mesh is rewritten often (chunk rebuilds, trails).
  void MarkDynamic() { dynamic_ = true; }
  bool dynamic() const { return dynamic_; }

  // The device mesh, uploaded first when the CPU data changed. 0 on no device.
  MeshId Gpu();
  uint64_t uploadCount() const { return uploads_; }
  uint64_t version() const { return version_; }

 private:
  void Touch() { ++version_; }
  // Room for n in a channel: a dynamic mesh keeps some spare for its next rewrite.
  template <class Vector>
  void Room(Vector& v, size_t n) const;
  template <class Vector, class It>
  void AssignRoom(Vector& v, It first, It last) const;
  std::vector<glm::vec3> positions_;
  std::vector<int> triangles_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colours_;
  std::vector<glm::vec3> normals_;
  std::vector<Vertex> packed_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  GpuHandle<MeshId> gpu_;
  uint64_t version_ = 1;
  uint64_t uploadedVersion_ = 0;
  uint64_t uploads_ = 0;
  int maxIndex_ = -1;
  bool dynamic_ = false;
};

}  // namespace engine
