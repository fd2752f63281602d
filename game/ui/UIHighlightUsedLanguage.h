#pragma once
// On a language button named after its language: 0.3 s after the list opens, the button of
// the current language is selected, so the player sees which one is in use.
#include "engine/core/Core.h"

namespace Quillon::Localisation {

class UIHighlightUsedLanguage : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.3f;
  void Highlight();

 protected:
  void OnEnable() override;
};

}  // namespace Quillon::Localisation
