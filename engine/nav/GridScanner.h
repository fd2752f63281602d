#pragma once
// Keeps a GridGraph in step with the world by asking a sampler whether each cell is
// blocked. Sampling happens on the main thread (the physics world is not thread-safe) and
// is time-sliced: each Step makes at most `budget` sampler calls and resumes where it
// stopped. Box updates go first, in the order queued; a full scan uses what is left.
//
// A full scan fills a buffer of its own and replaces the grid only when it has covered every
// cell, so a search never sees a half-scanned grid; boxes that finish meanwhile are written
// to both, so the finished scan cannot bring back what they cleared or filled.
#include <cstdint>
#include <vector>
#include <functional>

#include <glm/glm.hpp>

#include "engine/nav/GridGraph.h"

namespace engine {

// Whether the square of half-size `halfSize` around `centre` is blocked.
using BlockedSampler = std::function<bool(glm::vec2 centre, float halfSize)>;

enum class GraphUpdateStage : uint8_t {
  Pending,   // queued, no cell sampled yet
  Applying,  // part of its cells sampled
  Applied,   // every cell sampled and in the grid that searches use
};

class GridScanner {
 public:
  explicit GridScanner(GridGraph& grid) : grid_(&grid) {}

  void SetSampler(BlockedSampler sampler) { sampler_ = std::move(sampler); }
  bool hasSampler() const { return bool(sampler_); }

  // Queues a rescan of the cells overlapping a world box; returns its id for StageOf.
  uint64_t QueueBox(glm::vec2 min, glm::vec2 max);
  GraphUpdateStage StageOf(uint64_t updateId) const;
  size_t pendingBoxes() const { return boxes_.size(); }
  // Cells of the boxes not yet applied, for the overlay.
  template <class F>
  void ForEachPendingBox(F&& f) const {
    for (const Box& b : boxes_) f(b.rect);
  }

  // Starts (or restarts) a time-sliced scan of every cell.
  void StartFullScan();
  bool isScanning() const { return scanning_; }
  // Samples every cell and every queued box now, ignoring the budget.
  void ScanAllNow();

  // Makes at most `budget` sampler calls. True when the grid changed in a way searches must
  // see: a box was applied or a full scan finished.
  bool Step(int budget);

  // Called when the grid is rebuilt with another shape: drops queued work.
  void Reset();

  uint64_t samplerCalls() const { return samplerCalls_; }
  // Boxes ever queued, applied or not.
  uint64_t boxesQueued() const { return nextBoxId_ - 1; }

 private:
  struct Box {
    uint64_t id;
    GridRect rect;
    int next;  // cells of the rect already sampled, row by row
  };

  bool Sample(GridCell c);

  GridGraph* grid_;
  BlockedSampler sampler_;
  std::vector<Box> boxes_;  // few at a time; keeps its capacity
  uint64_t nextBoxId_ = 1;
  GridGraph scan_;
  int scanNext_ = 0;
  bool scanning_ = false;
  uint64_t samplerCalls_ = 0;
};

}  // namespace engine
