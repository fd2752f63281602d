#include "game/services/RatingController.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/services/PlatformServices.h"

namespace Quillon::Ratings {

void RatingController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  sceneObject().DontDestroyOnLoad();
}

bool RatingController::ReviewLeft() { return engine::Preferences::Shared().GetInt(kReviewLeftKey, 0) != 0; }

int RatingController::AmountOfTimesLoaded() {
  auto& prefs = engine::Preferences::Shared();
  const int n = prefs.GetInt(kTimesLoadedKey, 0) + 1;
  prefs.SetInt(kTimesLoadedKey, n);
  if (auto saved = prefs.Save(); !saved) engine::Log::Error("Review prompt: count not saved: {}", saved.Error());
  return prefs.GetInt(kTimesLoadedKey, 0);
}

void RatingController::RequestRating() {
  const int n = AmountOfTimesLoaded();
  if (n >= amountOfTimesToOpenAppBeforeReviewRequest && !ReviewLeft() && !flowRunning_) StartFlow();
}

void RatingController::StartFlow() {
  flowRunning_ = true;
  ++flowsStarted_;
  // The service lives for the run; the controller may not, so its callbacks hold a handle.
  std::shared_ptr<Services::ReviewService> service = Services::PlatformServices::Current().review;
  engine::Ref<RatingController> self(this);
  service->RequestFlow([self, service](bool ok, Services::ReviewService::FlowInfo info) {
    if (!ok) {
      if (self) self->FlowEnded(false);
      return;
    }
    if (!self) return;
    service->LaunchFlow(info, [self](bool launched) {
      if (self) self->FlowEnded(launched);
    });
  });
}

void RatingController::FlowEnded(bool succeeded) {
  flowRunning_ = false;
  if (succeeded) SaveRequestStatus();
}

void RatingController::SaveRequestStatus() {
  auto& prefs = engine::Preferences::Shared();
  prefs.SetInt(kReviewLeftKey, 1);
  if (auto saved = prefs.Save(); !saved) engine::Log::Error("Review prompt: outcome not saved: {}", saved.Error());
}

}  // namespace Quillon::Ratings
