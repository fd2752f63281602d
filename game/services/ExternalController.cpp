#include "game/services/ExternalController.h"

#include "engine/core/Log.h"
#include "game/services/PlatformServices.h"

namespace Quillon::External {

void UIButtonExternal::OnButtonPressed() {
  UIButton::OnButtonPressed();
  if (onButtonPressedE.HasListeners()) onButtonPressedE.Raise(link);
}

void ExternalController::OnEnable() { UIButtonExternal::onButtonPressedE.Add(this, &ExternalController::Pressed); }
void ExternalController::OnDisable() { UIButtonExternal::onButtonPressedE.RemoveOwner(this); }

bool ExternalController::OpenExternalLink(ExternalLink link) {
  const int value = static_cast<int>(link);
  if (value < 0 || value >= kLinkCount) return false;
  return OpenAddress(LinkTable::Shared().AddressOf(link));
}

bool OpenAddress(const std::string& address) {
  if (address.empty()) return false;
  if (!Services::IsOpenableAddress(address)) {
    engine::Log::Warn("Links: '{}' is neither an https: nor a file: address; not opened", address);
    return false;
  }
  const bool asked = Services::PlatformServices::Current().opener->Open(address);
  // The platform only says it took the request; whether a page appears is up to it.
  if (asked) engine::Log::Info("Links: asked the platform to open {}", address);
  else engine::Log::Warn("Links: the platform refused to open {}", address);
  return asked;
}

}  // namespace Quillon::External
