#pragma once
// Buffers refilled every frame whose size creeps up (a growing fight, a chunk carved into
// more cells): an exact-size assign past the capacity reallocates at every new high, so room
// is grown by half again at least, and never given back.
#include <algorithm>
#include <cstddef>
#include <iterator>

namespace engine {

template <class Vector>
void GrowCapacity(Vector& v, std::size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
}

// For buffers rewritten often (a carved chunk's mesh and collider): a first fill leaves half
// again spare, and a small one a floor more, as a crater can double a small piece's surface.
template <class Vector>
void GrowWithHeadroom(Vector& v, std::size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n + n / 2 + 64, v.capacity() + v.capacity() / 2));
}

// For buffers refilled after every rebuild and swapped with their next fill (a chunk's mesh):
// once fewer than an eighth spare are left, room for as much again, and a floor on top, since
// one crater can double a small piece's surface.
template <class Vector>
void KeepSpareRoom(Vector& v, std::size_t n) {
  if (v.capacity() < n + n / 8 + 64) v.reserve(2 * n + 256);
}

// assign() that keeps the room it grew.
template <class Vector, class It>
void AssignGrowing(Vector& v, It first, It last) {
  GrowCapacity(v, static_cast<std::size_t>(std::distance(first, last)));
  v.assign(first, last);
}

}  // namespace engine
