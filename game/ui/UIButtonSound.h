#pragma once
// Clicks through the sound controller whenever any button or toggle is pressed. It sits on the
// sound controller's object, so the click lives exactly as long as the sound does.
#include "engine/core/Core.h"

namespace Quillon::UI {

class UIButtonSound : public engine::Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Click();
};

}  // namespace Quillon::UI
