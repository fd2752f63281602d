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

// For buffers rewritten often (a carved chunk's mesh and collider): a first fill leaves a
// quarter again spare, as the next few rewrites usually come out a little larger.
template <class Vector>
void GrowWithHeadroom(Vector& v, std::size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n + n / 4 + 16, v.capacity() + v.capacity() / 2));
}

// assign() that keeps the room it grew.
template <class Vector, class It>
void AssignGrowing(Vector& v, It first, It last) {
  GrowCapacity(v, static_cast<std::size_t>(std::distance(first, last)));
  v.assign(first, last);
}

}  // namespace engine
