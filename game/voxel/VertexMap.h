#pragma once
// Vertex de-duplication by exact 3D position: behaves as a map from position to index
// (positions equal under ==, so 0 and -0 are one key), with open addressing over storage that
// is kept between rebuilds. Clearing is a stamp bump, so an emptied map costs nothing to reuse.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class VertexMap {
 public:
  // Returns the index stored for `v`; when `v` is new, stores `valueIfNew` and returns it.
  // A key whose value was set below 0 counts as absent.
  int FindOrAdd(const glm::vec3& v, int valueIfNew);
  // Overwrites the value of a stored key (below 0 removes it); keys not stored are ignored.
  void Assign(const glm::vec3& v, int value);
  void Clear();
  // Room for `keys` keys without growing.
  void Reserve(size_t keys);
  size_t size() const { return count_; }

 private:
  struct Slot {
    float x, y, z;
    int value;
    std::uint32_t stamp;
  };
  void Grow(size_t capacity);
  void Erase(size_t slot);
  static std::uint32_t Hash(float x, float y, float z);

  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 1;
  size_t count_ = 0;
  size_t mask_ = 0;
};
