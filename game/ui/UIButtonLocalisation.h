#pragma once
// A button of the language list: asks for its language when pressed.
#include "game/settings/Language.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/UIButton.h"

namespace Quillon::Localisation {

class UIButtonLocalisation : public UI::UIButton {
 public:
  static inline LanguageSelectedHandler& onLanguageSelectedE = Localisation::onLanguageSelectedE;
  Language selectedLanguage = Language::English;

  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    onLanguageSelectedE.Raise(selectedLanguage);
  }
};

}  // namespace Quillon::Localisation
