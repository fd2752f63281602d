/*
 * Waits a short delay after being enabled, then compares this object's name with the current
 * language's name and selects the object on a match.
 */
#include "game/ui/UIHighlightUsedLanguage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/ui/EventSystem.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/UIMenuItem.h"

namespace Quillon::Localisation {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
  // which bytes above 127 can give where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

void UIHighlightUsedLanguage::OnEnable() {
  // Drops a call still pending from an earlier enable, so quick reopening does not highlight
  // twice.
  CancelInvoke();
  Invoke("Highlight", kDelay, [this] { Highlight(); });
}

void UIHighlightUsedLanguage::Highlight() {
  const LocalisationController* c = LocalisationController::instance();
  // Case is ignored, so an object named "english" matches "English".
  if (!c || Lower(LanguageName(c->currentLanguage)) != Lower(sceneObject().name())) return;
  if (UIMenuItem* item = GetComponent<UIMenuItem>()) item->OnSelect();
  if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->SetSelectedGameObject(&sceneObject());
}

}  // namespace Quillon::Localisation
