#pragma once
// The seam for the phone stores' own review and game-services APIs.
//
// Neither can be built or run off a phone, so nothing here is compiled on desktop. A phone build
// supplies the four functions below from its Java (Android) or Objective-C (iOS) side, called
// on the main thread, and installs NativeReviewService and NativeGameService in place of the
// desktop ones at start (PlatformServices::Install). Each completion is called exactly once,
// on the main thread, later than the call that started it:
//   vc_native_review_request(done(ok, flowId))    the store's "request a review flow"
//   vc_native_review_launch(flowId, done(ok))     the store's "launch the review flow"
//   vc_native_games_sign_in(done(ok))             the account's sign-in of the local player
//   vc_native_games_report(id, percent, done(ok)) progress of one achievement
//   vc_native_games_show()                        the account's own achievements screen
// Any error code counts as a failure; the controllers above treat failures as "try again later".
#if defined(__ANDROID__) || defined(VC_NATIVE_STORES)
#include <functional>
#include <string>

#include "game/services/PlatformServices.h"

extern "C++" {
void vc_native_review_request(std::function<void(bool, int)> done);
void vc_native_review_launch(int flowId, std::function<void(bool)> done);
void vc_native_games_sign_in(std::function<void(bool)> done);
void vc_native_games_report(const std::string& id, double percent, std::function<void(bool)> done);
void vc_native_games_show();
}

namespace Quillon::Services {

class NativeReviewService final : public ReviewService {
 public:
  void RequestFlow(RequestDone done) override {
    vc_native_review_request([done = std::move(done)](bool ok, int id) { done(ok, FlowInfo{id}); });
  }
  void LaunchFlow(FlowInfo info, LaunchDone done) override { vc_native_review_launch(info.id, std::move(done)); }
};

class NativeGameService final : public GameService {
 public:
  void Authenticate(Done done) override {
    vc_native_games_sign_in([this, done = std::move(done)](bool ok) {
      signedIn_ = ok;
      done(ok);
    });
  }
  bool IsAuthenticated() const override { return signedIn_; }
  void ShowAchievements() override { vc_native_games_show(); }
  void ReportProgress(const std::string& id, double percent, Done done) override {
    vc_native_games_report(id, percent, std::move(done));
  }

 private:
  bool signedIn_ = false;
};

}  // namespace Quillon::Services
#endif
