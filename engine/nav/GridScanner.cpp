/*
 * Turns queued boxes and full scans into cell writes on the grid, one sampler call per cell.
 * QueueBox and StartFullScan only record work; Step spends its budget on it, and ScanAllNow covers
 * the whole grid in one call. Progress is a row-major cell number, kept per box and in scanNext_,
 * so a slice can end after any cell.
 */
#include "engine/nav/GridScanner.h"

#include <algorithm>
#include <cassert>

namespace engine {

uint64_t GridScanner::QueueBox(glm::vec2 min, glm::vec2 max) {
  const uint64_t id = nextBoxId_++;
  const GridRect rect = grid_->CellsOverlapping(glm::min(min, max), glm::max(min, max));
  // A box wholly outside the grid has nothing to sample: it counts as applied at once.
  if (!rect.empty()) boxes_.push_back({id, rect, 0});
  return id;
}

GraphUpdateStage GridScanner::StageOf(uint64_t updateId) const {
  assert(updateId != 0 && updateId < nextBoxId_ && "not an id QueueBox returned");
  for (const Box& b : boxes_)
    if (b.id == updateId) return b.next == 0 ? GraphUpdateStage::Pending : GraphUpdateStage::Applying;
  // Absence from the list means applied, so an id dropped by Reset reads the same as a finished
  // one.
  return GraphUpdateStage::Applied;
}

void GridScanner::StartFullScan() {
  // A reused buffer still holds the previous scan's cells; each is rewritten before Step copies
  // the buffer out.
  if (!scan_.SameShape(*grid_)) scan_ = GridGraph(grid_->config(), false);
  scanNext_ = 0;
  scanning_ = true;
}

void GridScanner::Reset() {
  boxes_.clear();
  scanning_ = false;
  scanNext_ = 0;
}

bool GridScanner::Sample(GridCell c) {
  ++samplerCalls_;
  return !sampler_(grid_->CellCentre(c), grid_->cellSize() * 0.5f);
}

void GridScanner::ScanAllNow() {
  if (!sampler_) return;
  for (int y = 0; y < grid_->height(); ++y)
    for (int x = 0; x < grid_->width(); ++x) grid_->SetWalkable({x, y}, Sample({x, y}));
  boxes_.clear();
  scanning_ = false;
}

bool GridScanner::Step(int budget) {
  if (!sampler_) return false;
  bool changed = false;
  while (budget > 0 && !boxes_.empty()) {
    Box& b = boxes_.front();
    const int w = b.rect.maxX - b.rect.minX + 1, total = b.rect.cellCount();
    for (; b.next < total && budget > 0; ++b.next, --budget) {
      // In a box starting at (3, 5) and 4 cells wide, next = 6 gives x = 3 + 2 and y = 5 + 1.
      const GridCell c{b.rect.minX + b.next % w, b.rect.minY + b.next / w};
      const bool walkable = Sample(c);
      grid_->SetWalkable(c, walkable);
      if (scanning_) scan_.SetWalkable(c, walkable);
    }
    // A box completed by the last unit of budget gets past this and is retired.
    if (b.next < total) break;
    boxes_.erase(boxes_.begin());
    changed = true;
  }
  if (scanning_ && budget > 0) {
    const int w = grid_->width(), total = w * grid_->height();
    for (; scanNext_ < total && budget > 0; ++scanNext_, --budget) {
      const GridCell c{scanNext_ % w, scanNext_ / w};
      scan_.SetWalkable(c, Sample(c));
    }
    if (scanNext_ >= total) {
      grid_->CopyCellsFrom(scan_);
      scanning_ = false;
      changed = true;
    }
  }
  return changed;
}

}  // namespace engine
