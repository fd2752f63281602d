#include "game/services/CloudController.h"

#include "engine/core/Log.h"
#include "game/services/PlatformServices.h"
#include "game/settings/ColourController.h"

namespace Quillon::Cloud {

namespace {
Services::GameService& Games() { return *Services::PlatformServices::Current().games; }
}  // namespace

void CloudController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  sceneObject().DontDestroyOnLoad();
}

void CloudController::Start() { AuthenticateUser(); }

void CloudController::OnDestroy() {
  if (instance() == this) onSocialAuthenticatedE.Clear();
  Singleton::OnDestroy();
}

bool CloudController::IsSocialAuthenticated() { return Games().IsAuthenticated(); }

bool CloudController::SignInInFlight() { return instanceExists() && instance()->inFlight_; }

void CloudController::AuthenticateUser() {
  if (!instanceExists()) return;
  CloudController* self = instance();
  if (self->inFlight_ || IsSocialAuthenticated()) return;
  self->inFlight_ = true;
  ++self->attempts_;
  engine::Log::Info("Native Achievements: Authenticating...");
  engine::Ref<CloudController> ref(self);
  try {
    Games().Authenticate([ref](bool success) {
      if (ref) ref->AuthenticatedCallback(success);
    });
  } catch (const std::exception& e) {
    self->inFlight_ = false;
    engine::Log::Error("Native Achievements: sign-in could not start: {}", e.what());
  }
}

void CloudController::AuthenticatedCallback(bool success) {
  inFlight_ = false;
  if (!success) return;
  engine::Log::Info("Native Achievements: Authentication Successful");
  // Each listener runs guarded: one that throws is logged and the rest still hear it.
  onSocialAuthenticatedE.Raise();
}

void CloudController::ShowNativeAchievements() {
  if (IsSocialAuthenticated()) Games().ShowAchievements();
}

void CloudController::UnlockAchievement(std::string_view achievement) { ReportProgress(achievement, 100.0); }

void CloudController::ReportProgress(std::string_view achievement, double percent) {
  if (!IsSocialAuthenticated()) return;
  const std::string id(achievement);
  Games().ReportProgress(id, percent, [id, percent](bool ok) {
    if (ok && percent >= 100.0) engine::Log::Info("Native Achievements: Achievement Reported Successfully ({})", id);
  });
}

void UIButtonShowAchievements::OnEnable() {
  if (!group) group = GetComponent<engine::ui::CanvasGroup>();
  CloudController::onSocialAuthenticatedE.Add(this, &UIButtonShowAchievements::ButtonVisibility);
  // A button built after the sign-in would otherwise keep the state it was built with.
  ButtonVisibility();
}

void UIButtonShowAchievements::OnDisable() { CloudController::onSocialAuthenticatedE.RemoveOwner(this); }

void UIButtonShowAchievements::ButtonVisibility() {
  if (group) Core::ColourController::SetCanvas(group.get(), CloudController::IsSocialAuthenticated());
}

void UIButtonShowAchievements::OnButtonPressed() {
  UIButton::OnButtonPressed();
  CloudController::ShowNativeAchievements();
}

void UIButtonSignIn::OnEnable() {
  if (!group) group = GetComponent<engine::ui::CanvasGroup>();
  CloudController::onSocialAuthenticatedE.Add(this, &UIButtonSignIn::ButtonVisibility);
  ButtonVisibility();
}

void UIButtonSignIn::OnDisable() { CloudController::onSocialAuthenticatedE.RemoveOwner(this); }

void UIButtonSignIn::ButtonVisibility() {
  if (group) Core::ColourController::SetCanvas(group.get(), !CloudController::IsSocialAuthenticated());
}

void UIButtonSignIn::OnButtonPressed() {
  UIButton::OnButtonPressed();
  CloudController::AuthenticateUser();
  ButtonVisibility();
}

}  // namespace Quillon::Cloud
