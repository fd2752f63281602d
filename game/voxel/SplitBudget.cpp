/*
 * Admits or refuses splits by the point counts of two adjacent frames.
 */
#include "game/voxel/SplitBudget.h"

bool SplitBudget::Take(std::uint64_t frame, int points) {
  if (frame != frame_) {
    // Going from frame 5 to 7 forgets frame 5's count.
    lastFrame_ = frame == frame_ + 1 ? thisFrame_ : 0;
    thisFrame_ = 0;
    frame_ = frame;
  }
  const bool idle = thisFrame_ == 0 && lastFrame_ == 0;
  if (!idle && thisFrame_ + lastFrame_ + points > kPointsPerFrame) return false;
  thisFrame_ += points;
  return true;
}
