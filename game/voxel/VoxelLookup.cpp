/*
 * Constant tables that turn a cell's four corner bits into triangles. Points go round the cell:
 * corner c is point 2c and the middle of edge e is point 2e + 1, so the tables must change
 * together. Case 1, with just corner 0 solid, lists points 0, 7, 1: the corner, the left middle
 * and the bottom middle.
 */
#include "game/voxel/VoxelLookup.h"

const std::array<glm::ivec2, 4> VoxelLookup::CornerTableInt = {
    glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(1, 1), glm::ivec2(0, 1)};

const std::array<glm::vec2, 8> VoxelLookup::PointTable = {
    glm::vec2(0.0f, 0.0f), glm::vec2(0.5f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(1.0f, 0.5f),
    glm::vec2(1.0f, 1.0f), glm::vec2(0.5f, 1.0f), glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 0.5f)};

// Edge e joins corner e to the next one; edge 3 wraps back to corner 0.
const std::array<std::array<int, 2>, 4> VoxelLookup::EdgeIndexes = {{{0, 1}, {1, 2}, {2, 3}, {3, 0}}};

// The saddles (5 and 10) join their two solid corners through the cell.
const std::array<VoxelLookup::Row, 16> VoxelLookup::TriangleTable = {{
    {0, {}},
    {3, {0, 7, 1}},
    {3, {1, 3, 2}},
    {6, {0, 7, 2, 2, 7, 3}},
    {3, {3, 5, 4}},
    {12, {0, 7, 1, 1, 7, 5, 5, 3, 1, 3, 5, 4}},
    {6, {1, 5, 2, 2, 5, 4}},
    {9, {0, 7, 2, 2, 7, 5, 5, 4, 2}},
    {3, {7, 6, 5}},
    {6, {0, 6, 1, 1, 6, 5}},
    {12, {7, 6, 5, 5, 1, 7, 1, 5, 3, 3, 2, 1}},
    {9, {0, 6, 5, 5, 3, 0, 0, 3, 2}},
    {6, {7, 6, 4, 4, 3, 7}},
    {9, {0, 6, 1, 1, 6, 3, 3, 6, 4}},
    {9, {7, 6, 4, 4, 2, 1, 1, 7, 4}},
    {6, {0, 6, 4, 4, 2, 0}},
}};
