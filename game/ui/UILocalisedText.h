#pragma once
// Binds the text element on its object to one key of the localisation tables: it shows the
// current language's text, with its script's fonts and direction, and follows every change
// of language while enabled. `values` fill the text's "{name}" placeholders.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "game/settings/LocalisationController.h"

namespace Quillon::Localisation {

class UILocalisedText : public engine::Behaviour {
 public:
  std::string jsonKey;
  std::vector<std::pair<std::string, std::string>> values;
  // For texts whose owner writes them (the weapon hint): only the script and direction follow.
  bool scriptOnly = false;
  engine::Ref<engine::ui::Text> textComponent;
  engine::Ref<LocalisationController> controller;

  // Re-reads the key and writes the text; set jsonKey (and values) first to change what shows.
  void UpdateLocale();
  // Puts a binding to `key` on the text's object.
  static UILocalisedText* Bind(engine::ui::Text& text, std::string key);
  static UILocalisedText* BindScript(engine::ui::Text& text);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { UpdateLocale(); }

 private:
  void Find();
  engine::HorizontalAlign authoredAlignment_ = engine::HorizontalAlign::Centre;
};

}  // namespace Quillon::Localisation
