/*
 * Each request adds one to a stored count; once the count is high enough and no success is stored,
 * an asynchronous review flow starts. The flow has two steps, request then launch, and while the
 * controller lives either outcome ends in FlowEnded, which allows another flow and stores a
 * success. A failed flow stores nothing, so the next request tries again.
 */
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
  // With the default of 2, the first request counts 1 and stops; the second counts 2 and starts a
  // flow. The count is stored, so requests from earlier runs add to it.
  if (n >= amountOfTimesToOpenAppBeforeReviewRequest && !ReviewLeft() && !flowRunning_) StartFlow();
}

void RatingController::StartFlow() {
  // Set before the service is asked, because a service may answer inside RequestFlow, as the null
  // one does. Set afterwards, the flag would stay true and block later flows.
  flowRunning_ = true;
  ++flowsStarted_;
  // The controller may go before the flow ends, so the callbacks hold a handle; and the
  // service keeps the callback until it answers, so the callback holds the service weakly.
  std::shared_ptr<Services::ReviewService> service = Services::PlatformServices::Current().review;
  std::weak_ptr<Services::ReviewService> weakService = service;
  engine::Ref<RatingController> self(this);
  service->RequestFlow([self, weakService](bool ok, Services::ReviewService::FlowInfo info) {
    std::shared_ptr<Services::ReviewService> live = weakService.lock();
    if (!ok || !live) {
      if (self) self->FlowEnded(false);
      return;
    }
    if (!self) return;
    live->LaunchFlow(info, [self](bool launched) {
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
