#include "game/flow/LanguagePanel.h"

#include "engine/ui/Ui.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/settings/Language.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/UIPanelFocus.h"
#include "game/ui/UIButtonLocalisation.h"
#include "game/ui/UIHighlightUsedLanguage.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using engine::SceneObject;
using Localisation::Language;

namespace {

constexpr int kColumns = 3;
constexpr glm::vec2 kButton{180.0f, 48.0f};
constexpr float kLanguageGap = 10.0f;

}  // namespace

SceneObject* BuildLanguagePanel(SceneObject& canvas) {
  const auto languages = Localisation::OfferedLanguages();
  const int rows = (static_cast<int>(languages.size()) + kColumns - 1) / kColumns;
  const float width = kColumns * kButton.x + (kColumns - 1) * kLanguageGap + 48.0f;
  const float height = 76.0f + static_cast<float>(rows) * (kButton.y + kLanguageGap) + 88.0f;
  SceneObject* panel = Node("LanguagePanel", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {width, height});
  panel->SetActive(false);
  Panel(panel, Palette::modalPanel, 24.0f);
  // Eight rows of languages are taller than a short window.
  FitOnScreen(panel);
  SceneObject* title = Node("Title", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {width, 48.0f});
  LocalisedLabel(title, "settings.language", 30.0f, 0.0f, 48.0f);

  const float left = -(width - 48.0f) * 0.5f + kButton.x * 0.5f;
  for (size_t i = 0; i < languages.size(); ++i) {
    const Language language = languages[i];
    const float x = left + static_cast<float>(i % kColumns) * (kButton.x + kLanguageGap);
    const float y = -76.0f - static_cast<float>(i / kColumns) * (kButton.y + kLanguageGap) - kButton.y * 0.5f;
    // Named after its language: the highlight compares the names.
    const std::string name(Localisation::LanguageName(language));
    SceneObject* b = Node(name.c_str(), panel, {0.5f, 1.0f}, {0.5f, 0.5f}, {x, y}, kButton);
    Panel(b, ColourController::DefaultColour(), 14.0f);
    b->AddComponent<Button>();
    // The same in every language, so it is no key: each reads its own name.
    Text* t = Label(b, std::string(Localisation::NativeName(language)), 20.0f, 0.0f, kButton.y);
    t->language = std::string(Localisation::LanguageTag(language));
    t->rightToLeft = Localisation::LocalisationController::IsRightToLeftLanguage(language);
    FocusRing(b, 14.0f);
    b->AddComponent<Localisation::UIButtonLocalisation>()->selectedLanguage = language;
    b->AddComponent<Localisation::UIHighlightUsedLanguage>();
  }

  PanelCloseButton(panel);

  // Keys and the pad stay in the list while it is open; the current language takes the focus.
  panel->AddComponent<UIPanelFocus>()->selectOnOpen = false;
  auto* escape = panel->AddComponent<EscapeKeyTriggerEvent>();
  escape->OnEscapeEvent = [p = engine::Ref<SceneObject>(panel)] {
    if (p) p->SetActive(false);
  };
  return panel;
}

}  // namespace Quillon::UI
