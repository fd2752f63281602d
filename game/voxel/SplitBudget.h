#pragma once
// Bodies that finish shattering in the same frame split over the next few instead: a split
// costs about 0.7 ms per ten thousand points and 0.05 ms per piece (small bodies break into
// many, so their points weigh more than they look), and the first physics step of its pieces
// comes on top in the frame after; seven planets at once stalled one frame for 20 ms. A split
// of any size may go when nothing split this frame or the last; others join it while the
// points of both frames stay within the budget.
#include <cstdint>

class SplitBudget {
 public:
  static constexpr int kPointsPerFrame = 8000;

  // True when a body of `points` may split in `frame` (a number that only grows, from 1); it is
  // then counted against the budget.
  bool Take(std::uint64_t frame, int points);

 private:
  std::uint64_t frame_ = 0;
  int thisFrame_ = 0;
  int lastFrame_ = 0;
};
