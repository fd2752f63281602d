#pragma once
// Link buttons name a link; the controller, while enabled, maps it to its address and asks the
// platform to open it. Without an enabled controller a link button only clicks.
#include "engine/core/Core.h"
#include "game/services/ExternalLinks.h"
#include "game/ui/UIButton.h"

namespace Quillon::External {

class UIButtonExternal : public UI::UIButton {
 public:
  ExternalLink link = ExternalLink::AppStore;
  static inline engine::Event<ExternalLink> onButtonPressedE;

  void OnButtonPressed() override;
};

class ExternalController : public engine::Behaviour {
 public:
  // True when the platform was asked to open the address.
  bool OpenExternalLink(ExternalLink link);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pressed(ExternalLink link) { OpenExternalLink(link); }
};

// The shared address for `address`'s opening: checks the scheme, asks the platform, logs.
bool OpenAddress(const std::string& address);

}  // namespace Quillon::External
