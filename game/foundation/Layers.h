#pragma once
// The layer numbers every subsystem agrees on, fixed by the collision handling.
#include <cstdint>

namespace Layers {
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Interface = 5;
inline constexpr int Voxel = 3;
inline constexpr int Obstacle = 7;
inline constexpr int Ship = 8;
// The play area's border triggers.
inline constexpr int Border = 9;
inline constexpr int Weapon = 10;
inline constexpr int VoxelPiece = 11;
inline constexpr int Shield = 15;
inline constexpr int Creature = 16;
inline constexpr int PlanetaryShield = 17;
inline constexpr uint32_t Mask(int layer) { return 1u << layer; }
// Everything but the ignore-raycast layer and the border, whose ring of triggers is no obstacle
// to placing anything (its own tests name its layer).
inline constexpr uint32_t DefaultQuery = ~(Mask(IgnoreRaycast) | Mask(Border));
}  // namespace Layers
