#pragma once
// The creator's three brushes.
enum class PaintType : int { CraftVoxel = 0, PaintHeat = 1, PaintVoxelTextureColour = 2 };
