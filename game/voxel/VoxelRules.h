#pragma once
// Small rules of the voxel world that need no engine: orbit speeds, the push given to a
// piece that breaks off, and how hard a chunk collision carves.
#include <cmath>

#include <glm/glm.hpp>

namespace VoxelRules {

// A chunk's orbit factor from its distance to the world origin when it was spawned.
inline float OrbitSpeed(float distanceFromOrigin) { return (250.0f - distanceFromOrigin) / 1000.0f; }

// Clockwise about the world origin; overwritten every frame while the body orbits.
inline glm::vec2 OrbitVelocity(float orbitSpeed, glm::vec2 position) {
  return glm::vec2(orbitSpeed * position.y, orbitSpeed * -position.x);
}

// d / |d| * 100000. A piece whose centre of mass sits on its parent's gets no push rather
// than a NaN that would poison the physics world.
inline glm::vec2 DetachForce(glm::vec2 d) {
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length < 1e-5f) return glm::vec2(0.0f);
  return glm::vec2(d.x / length * 100000.0f, d.y / length * 100000.0f);
}

struct CollisionCarve {
  bool impact = false;
  float range = 0.0f;
  float intensity = 2.0f;
  bool spawnImpact = false;
  bool sound = false;  // only against other chunks and shatter pieces
  float volume = 0.0f;
};

// What the collision-begin hook of a chunk does for a relative speed v.
inline CollisionCarve ChunkCollision(float v, bool otherIsVoxel) {
  CollisionCarve c;
  if (v > 20.0f) {
    c.impact = true;
    c.range = 5.0f;
    c.spawnImpact = true;
    c.sound = otherIsVoxel;
    c.volume = glm::clamp(v / 20.0f, 0.1f, 0.5f);
  } else if (v > 10.0f) {
    c.impact = true;
    c.range = 3.0f;
  }
  return c;
}

}  // namespace VoxelRules
