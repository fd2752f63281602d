#pragma once
// The game-services account: signs in at start and when the player asks, reports achievements,
// and opens the achievements screen. Kept across scene loads.
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIButton.h"

namespace Quillon::Cloud {

class CloudController : public Utilities::Singleton<CloudController> {
 public:
  using SocialAuthenticatedHandler = void();
  // After each successful sign-in.
  static inline engine::Event<> onSocialAuthenticatedE;

  // Only reads: a sign-in starts at start and on the player's request, never from here.
  static bool IsSocialAuthenticated();
  // Starts a sign-in unless one is in flight or the player is signed in.
  static void AuthenticateUser();
  static bool SignInInFlight();
  static void ShowNativeAchievements();
  static void UnlockAchievement(std::string_view achievement);
  static void ReportProgress(std::string_view achievement, double percent);

  int signInAttempts() const { return attempts_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void AuthenticatedCallback(bool success);

  bool inFlight_ = false;
  int attempts_ = 0;
};

// Visible, and pressable, only while the player is signed in.
class UIButtonShowAchievements : public UI::UIButton {
 public:
  engine::Ref<engine::ui::CanvasGroup> group;

  void OnButtonPressed() override;
  void ButtonVisibility();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The player's own request for a sign-in: visible only while signed out.
class UIButtonSignIn : public UI::UIButton {
 public:
  engine::Ref<engine::ui::CanvasGroup> group;

  void OnButtonPressed() override;
  void ButtonVisibility();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Quillon::Cloud
