#include "game/voxel/VertexMap.h"

#include <cstring>

namespace {
std::uint32_t Bits(float f) {
  f += 0.0f;  // -0 becomes +0, so both hash alike as they compare equal
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace

std::uint32_t VertexMap::Hash(float x, float y, float z) {
  // Grid positions have empty low mantissa bits; the high half of the products depends on all
  // of them, and it is what the mask reads (the slot count is below 2^32).
  const std::uint64_t h = static_cast<std::uint64_t>(Bits(x)) * 0x9E3779B97F4A7C15ull +
                          static_cast<std::uint64_t>(Bits(y)) * 0xC2B2AE3D27D4EB4Full +
                          static_cast<std::uint64_t>(Bits(z)) * 0x165667B19E3779F9ull;
  return static_cast<std::uint32_t>(h >> 32);
}

void VertexMap::Clear() {
  count_ = 0;
  if (++stamp_ == 0) {
    for (Slot& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
}

void VertexMap::Reserve(size_t keys) {
  size_t capacity = slots_.empty() ? 1024 : slots_.size();
  while (capacity < keys * 2) capacity *= 2;
  if (capacity > slots_.size()) Grow(capacity);
}

void VertexMap::Grow(size_t capacity) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(capacity, Slot{0.0f, 0.0f, 0.0f, 0, 0});
  mask_ = capacity - 1;
  for (const Slot& s : old) {
    if (s.stamp != stamp_) continue;
    size_t i = Hash(s.x, s.y, s.z) & mask_;
    while (slots_[i].stamp == stamp_) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

int VertexMap::FindOrAdd(const glm::vec3& v, int valueIfNew) {
  if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 1024 : slots_.size() * 2);
  size_t i = Hash(v.x, v.y, v.z) & mask_;
  for (;;) {
    Slot& s = slots_[i];
    if (s.stamp != stamp_) {
      s = Slot{v.x, v.y, v.z, valueIfNew, stamp_};
      ++count_;
      return valueIfNew;
    }
    if (s.x == v.x && s.y == v.y && s.z == v.z) {
      if (s.value < 0) s.value = valueIfNew;
      return s.value;
    }
    i = (i + 1) & mask_;
  }
}

void VertexMap::Assign(const glm::vec3& v, int value) {
  if (slots_.empty()) return;
  for (size_t i = Hash(v.x, v.y, v.z) & mask_;; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (s.stamp != stamp_) return;
    if (s.x == v.x && s.y == v.y && s.z == v.z) {
      if (value >= 0)
        s.value = value;
      else
        Erase(i);
      return;
    }
  }
}

// A dropped key leaves no marker behind: incremental rebuilds drop and add keys every step,
// and markers would fill the table until it doubled and rehashed, fresh memory to page in at
// a planet's size (milliseconds in one frame). The keys after the emptied slot that probed
// past it move back into it instead.
void VertexMap::Erase(size_t hole) {
  for (size_t j = (hole + 1) & mask_; slots_[j].stamp == stamp_; j = (j + 1) & mask_) {
    const size_t home = Hash(slots_[j].x, slots_[j].y, slots_[j].z) & mask_;
    // A key whose home lies cyclically in (hole, j] is still reachable where it is.
    const bool reachable = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (reachable) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole].stamp = stamp_ - 1;  // never the current stamp: Clear() skips 0
  --count_;
}
