/*
 * Keeps mesh channels on the CPU and copies them to the device on demand. Each edit of the
 * channels raises a version number; Gpu compares it with the version last uploaded, and only on a
 * difference packs the channels into interleaved vertices and sends them. Vertices go in before
 * triangles, because SetTriangles checks its indices against the current positions.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Capacity.h"
#include "engine/core/Log.h"

namespace engine {

template <class Vector>
void Mesh::Room(Vector& v, size_t n) const {
  if (dynamic_)
    GrowWithHeadroom(v, n);
  else
    GrowCapacity(v, n);
}

template <class Vector, class It>
void Mesh::AssignRoom(Vector& v, It first, It last) const {
  Room(v, static_cast<size_t>(std::distance(first, last)));
  v.assign(first, last);
}

Mesh::~Mesh() {
  if (gpu_.Valid()) RenderDevice::Current()->DestroyMesh(gpu_.id);
}

void Mesh::SetVertices(const std::vector<glm::vec3>& positions) {
  AssignRoom(positions_, positions.begin(), positions.end());
  // The upload's buffers too: a mesh first drawn mid-game (a shield's first hit) would take them then.
  Room(packed_, positions_.size());
  // A channel of another length no longer lines up with the vertices, so it is dropped and has to
  // be set again.
  if (uvs_.size() != positions_.size()) uvs_.clear();
  if (colours_.size() != positions_.size()) colours_.clear();
  if (normals_.size() != positions_.size()) normals_.clear();
  // Triangles that point past the new vertices would read outside the buffer on the GPU.
  if (maxIndex_ >= static_cast<int>(positions_.size())) triangles_.clear(), maxIndex_ = -1;
  RecalculateBounds();
  Touch();
}

void Mesh::SetTriangles(const std::vector<int>& triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '{}': {} triangle indices is not a multiple of 3", name, triangles.size());
    return;
  }
  // The whole list is checked before anything is stored, so a rejected call leaves the old
  // triangles in place.
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= positions_.size()) {
      Log::Error("Mesh '{}': triangle index {} out of range ({} vertices)", name, i, positions_.size());
      return;
    }
  AssignRoom(triangles_, triangles.begin(), triangles.end());
  Room(indices_, triangles_.size());
  // Remembered so that SetVertices can tell in one comparison whether the triangles still fit; -1
  // means there are none.
  maxIndex_ = triangles_.empty() ? -1 : *std::max_element(triangles_.begin(), triangles_.end());
  Touch();
}

void Mesh::SetUVs(const std::vector<glm::vec2>& uvs) {
  AssignRoom(uvs_, uvs.begin(), uvs.end());
  Touch();
}

void Mesh::SetColours(const std::vector<glm::vec4>& colours) {
  AssignRoom(colours_, colours.begin(), colours.end());
  Touch();
}

void Mesh::SetNormals(const std::vector<glm::vec3>& normals) {
  AssignRoom(normals_, normals.begin(), normals.end());
  Touch();
}

void Mesh::Clear() {
  positions_.clear();
  triangles_.clear();
  uvs_.clear();
  colours_.clear();
  normals_.clear();
  bounds_ = {};
  maxIndex_ = -1;
  Touch();
}

void Mesh::RecalculateNormals() {
  Room(normals_, positions_.size());
  normals_.assign(positions_.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // The cross product is left unnormalised because its length is twice the triangle's area: legs
    // of 2 and 1 add a vector of length 2, legs of 1 and 1 only length 1.
    const glm::vec3 n = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    normals_[a] += n, normals_[b] += n, normals_[c] += n;
  }
  for (glm::vec3& n : normals_) {
    const float len = glm::length(n);
    // Vertices without a triangle, or with only degenerate ones, have a zero sum that cannot be
    // normalised, so they face -z.
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 0.0f, -1.0f);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real point keeps the origin out of the box. Points (0,0,0) and (4,2,0) give
  // centre (2,1,0) and extents (2,1,0).
  glm::vec3 lo = positions_[0], hi = positions_[0];
  for (const glm::vec3& p : positions_) lo = glm::min(lo, p), hi = glm::max(hi, p);
  bounds_.centre = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

MeshId Mesh::Gpu() {
  RenderDevice* d = RenderDevice::Current();
  if (!d) return {};
  if (!gpu_.Valid()) {
    gpu_ = {d->CreateMesh(), RenderDevice::CurrentGeneration()};
    // version_ starts at 1 and only rises, so 0 forces a full upload into the new device mesh.
    uploadedVersion_ = 0;
  }
  if (uploadedVersion_ != version_) {
    const size_t n = positions_.size();
    Room(packed_, n);
    packed_.resize(n);
    // UVs and colours are set without a length check, so a mismatch is caught here and replaced by
    // zero UVs or white.
    const bool hasUv = uvs_.size() == n;
    const bool hasColour = colours_.size() == n;
    for (size_t i = 0; i < n; ++i) {
      packed_[i].position = positions_[i];
      packed_[i].uv = hasUv ? uvs_[i] : glm::vec2(0.0f);
      packed_[i].colour = hasColour ? colours_[i] : glm::vec4(1.0f);
    }
    Room(indices_, triangles_.size());
    indices_.resize(triangles_.size());
    std::copy(triangles_.begin(), triangles_.end(), indices_.begin());
    d->UploadMesh(gpu_.id, packed_.data(), n, indices_.data(), indices_.size(), dynamic_);
    uploadedVersion_ = version_;
    ++uploads_;
  }
  return gpu_.id;
}

}  // namespace engine
