#include "game/services/DesktopServices.h"

#include <chrono>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/foundation/Service.h"
#include "game/services/ExternalController.h"

namespace Quillon::Services {

using Quillon::Utilities::Service;

void DesktopReviewService::RequestFlow(RequestDone done) {
  // Without a page to send the player to, there is nothing to ask.
  if (shown_ || !Service<ReviewPrompt>::Get() || External::LinkTable::Shared().ReviewAddress().empty()) {
    done(false, {});
    return;
  }
  done(true, FlowInfo{nextId_++});
}

void DesktopReviewService::LaunchFlow(FlowInfo, LaunchDone done) {
  ReviewPrompt* prompt = Service<ReviewPrompt>::Get();
  if (shown_ || !prompt) {
    done(false);
    return;
  }
  shown_ = true;
  prompt->ShowReviewPrompt([done = std::move(done)](ReviewChoice choice) {
    switch (choice) {
      case ReviewChoice::LeaveReview:
        External::OpenAddress(External::LinkTable::Shared().ReviewAddress());
        done(true);
        break;
      case ReviewChoice::NoThanks: done(true); break;
      case ReviewChoice::Later: done(false); break;
    }
  });
}

std::string ProgressKey(std::string_view id) { return "Achievement." + std::string(id); }
std::string UnlockTimeKey(std::string_view id) { return "Achievement." + std::string(id) + ".Time"; }

void LocalProfileGameService::Authenticate(Done done) {
  signedIn_ = true;
  done(true);
}

void LocalProfileGameService::ShowAchievements() {
  if (!signedIn_) return;
  if (AchievementsWindow* window = Service<AchievementsWindow>::Get()) window->ShowAchievementsWindow();
}

void LocalProfileGameService::ReportProgress(const std::string& id, double percent, Done done) {
  if (!signedIn_) {
    done(false);
    return;
  }
  auto& prefs = engine::Preferences::Shared();
  const double clamped = percent < 0.0 ? 0.0 : (percent > 100.0 ? 100.0 : percent);
  // Progress never goes back, and an unlock keeps its first date.
  if (clamped > Progress(id)) {
    prefs.SetFloat(ProgressKey(id), static_cast<float>(clamped));
    if (clamped >= 100.0 && !prefs.HasKey(UnlockTimeKey(id))) {
      const auto now = std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch());
      prefs.SetString(UnlockTimeKey(id), std::to_string(now.count()));
    }
    if (auto saved = prefs.Save(); !saved) {
      engine::Log::Error("Achievements: progress of {} not saved: {}", id, saved.Error());
      done(false);
      return;
    }
  }
  done(true);
}

double LocalProfileGameService::Progress(std::string_view id) {
  return engine::Preferences::Shared().GetFloat(ProgressKey(id), 0.0f);
}

std::int64_t LocalProfileGameService::UnlockTime(std::string_view id) {
  if (!IsUnlocked(id)) return 0;
  const std::string text = engine::Preferences::Shared().GetString(UnlockTimeKey(id));
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0' && value > 0 ? value : 0;
}

}  // namespace Quillon::Services
