#pragma once
// Asks for a store review once the player has changed scenario often enough, and stops for
// good once a review flow completes without error. Kept across scene loads.
#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"

namespace Quillon::Ratings {

class RatingController : public Utilities::Singleton<RatingController> {
 public:
  static constexpr const char* kTimesLoadedKey = "TimesLoaded";
  static constexpr const char* kReviewLeftKey = "ReviewLeft";

  int amountOfTimesToOpenAppBeforeReviewRequest = 2;

  static bool ReviewLeft();
  // Counts the request and, when due and no flow is running, starts one.
  void RequestRating();
  // Adds one to "TimesLoaded", saves, and returns the new count.
  static int AmountOfTimesLoaded();

  bool flowRunning() const { return flowRunning_; }
  int flowsStarted() const { return flowsStarted_; }

 protected:
  void Awake() override;

 private:
  void StartFlow();
  void FlowEnded(bool succeeded);
  static void SaveRequestStatus();

  // One flow at a time: a request while one runs only counts.
  bool flowRunning_ = false;
  int flowsStarted_ = 0;
};

}  // namespace Quillon::Ratings
