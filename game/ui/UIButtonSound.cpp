/*
 * Listens to the global button event only while enabled, with this object as the owner key for
 * removal; without a sound controller a press is silent.
 */
#include "game/ui/UIButtonSound.h"

#include "game/audio/AudioController.h"
#include "game/ui/UIButton.h"

namespace Quillon::UI {

void UIButtonSound::OnEnable() { UIButton::onUIButtonPressedE.Add(this, &UIButtonSound::Click); }
void UIButtonSound::OnDisable() { UIButton::onUIButtonPressedE.RemoveOwner(this); }

void UIButtonSound::Click() {
  if (Audio::AudioController::instanceExists()) Audio::AudioController::instance()->PlayButtonSound();
}

}  // namespace Quillon::UI
