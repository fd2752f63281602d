/*
 * Fills the text widget on the same object from the localisation controller, again on each
 * language change while enabled.
 */
#pragma once
// Shows the current language's own name (the settings panel's language button), in its script.
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "game/settings/LocalisationController.h"

namespace Quillon::Localisation {

class UILanguageName : public engine::Behaviour {
 public:
  void Refresh() {
    auto* t = GetComponent<engine::ui::Text>();
    const LocalisationController* c = LocalisationController::instance();
    if (!t || !c) return;
    // The tag and direction are written along with the name, so the widget does not keep those of
    // the previous language.
    t->text = std::string(NativeName(c->currentLanguage));
    t->language = std::string(LanguageTag(c->currentLanguage));
    t->rightToLeft = c->RightToLeftLanguage;
  }

 protected:
  void OnEnable() override {
    LocalisationController::onLanguageChangedE.Add(this, &UILanguageName::Refresh);
    // Catches up with a change made while this was disabled and not listening.
    Refresh();
  }
  // Gives a second chance if the controller did not exist yet at the first OnEnable, when Refresh
  // returned without writing.
  void Start() override { Refresh(); }
  void OnDisable() override { LocalisationController::onLanguageChangedE.RemoveOwner(this); }
};

}  // namespace Quillon::Localisation
