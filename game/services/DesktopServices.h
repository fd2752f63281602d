#pragma once
// The desktop's stand-ins for a store and a game-services account: an in-game review dialog and
// a local profile whose progress lives in the preferences store. Their screens belong to the
// game's interface, which provides them through the slots below while they exist.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/services/PlatformServices.h"

namespace Quillon::Services {

enum class ReviewChoice { LeaveReview, Later, NoThanks };

// The review dialog: shows itself and answers once, with the player's choice.
class ReviewPrompt {
 public:
  virtual ~ReviewPrompt() = default;
  virtual void ShowReviewPrompt(std::function<void(ReviewChoice)> done) = 0;
};

// The achievements window.
class AchievementsWindow {
 public:
  virtual ~AchievementsWindow() = default;
  virtual void ShowAchievementsWindow() = 0;
};

// "Leave a review" opens the review page and completes the flow; "No thanks" completes it too,
// so the game never asks again; "Later" fails it, so it stays due. The dialog shows at most
// once a run: later requests fail without showing anything, as a store's quota would. With no
// review page configured it never shows.
class DesktopReviewService final : public ReviewService {
 public:
  void RequestFlow(RequestDone done) override;
  void LaunchFlow(FlowInfo info, LaunchDone done) override;
  bool shownThisRun() const { return shown_; }

 private:
  bool shown_ = false;
  int nextId_ = 1;
};

// Signs in as the local player at once. Keys: "Achievement.<id>" holds the percent reached,
// "Achievement.<id>.Time" the unlock time (seconds since 1970, as text); saved at once.
class LocalProfileGameService final : public GameService {
 public:
  void Authenticate(Done done) override;
  bool IsAuthenticated() const override { return signedIn_; }
  void ShowAchievements() override;
  void ReportProgress(const std::string& id, double percent, Done done) override;

  static double Progress(std::string_view id);
  static bool IsUnlocked(std::string_view id) { return Progress(id) >= 100.0; }
  // 0 while locked.
  static std::int64_t UnlockTime(std::string_view id);

 private:
  bool signedIn_ = false;
};

std::string ProgressKey(std::string_view id);
std::string UnlockTimeKey(std::string_view id);

}  // namespace Quillon::Services
