/*
 * Keeps a text element in step with the current language, both its words and its layout. Awake
 * finds the Text and the controller, OnEnable subscribes to the language event and OnDisable drops
 * the subscription. Start, the event and both binders lead to UpdateLocale, the one place that
 * writes to the element.
 */
#include "game/ui/UILocalisedText.h"

#include "engine/core/Log.h"

namespace Quillon::Localisation {

namespace {

// Right-to-left layouts mirror the side a text is pinned to.
engine::HorizontalAlign Mirrored(engine::HorizontalAlign a) {
  if (a == engine::HorizontalAlign::Left) return engine::HorizontalAlign::Right;
  if (a == engine::HorizontalAlign::Right) return engine::HorizontalAlign::Left;
  return a;
}

}  // namespace

UILocalisedText* UILocalisedText::Bind(engine::ui::Text& text, std::string key) {
  auto* l = text.sceneObject().AddComponent<UILocalisedText>();
  l->jsonKey = std::move(key);
  l->textComponent = &text;
  l->authoredAlignment_ = text.alignment;
  // Built on an active object: Awake and OnEnable have run before the key was set.
  if (l->controller && l->controller->Initialised) l->UpdateLocale();
  return l;
}

UILocalisedText* UILocalisedText::BindScript(engine::ui::Text& text) {
  UILocalisedText* l = Bind(text, {});
  // Bind's own refresh returned early, with the key empty and this flag still off, so the refresh
  // is repeated once the flag is set.
  l->scriptOnly = true;
  if (l->controller && l->controller->Initialised) l->UpdateLocale();
  return l;
}

void UILocalisedText::Find() {
  // The alignment is read only when the element is first found; reading it on a later update could
  // take a mirrored side for the authored one.
  if (!textComponent) {
    textComponent = GetComponent<engine::ui::Text>();
    if (textComponent) authoredAlignment_ = textComponent->alignment;
  }
  if (!controller) controller = LocalisationController::instance();
}

void UILocalisedText::Awake() { Find(); }

void UILocalisedText::OnEnable() {
  LocalisationController::onLanguageChangedE.Add(this, &UILocalisedText::UpdateLocale);
  if (controller && controller->Initialised) UpdateLocale();
}

void UILocalisedText::OnDisable() { LocalisationController::onLanguageChangedE.RemoveOwner(this); }

void UILocalisedText::UpdateLocale() {
  // An empty key is never touched.
  if (jsonKey.empty() && !scriptOnly) return;
  Find();
  LocalisationController* c = controller.get();
  engine::ui::Text* t = textComponent.get();
  if (!c || !t) return;
  if (!jsonKey.empty()) {
    std::string text = c->Text(jsonKey);
    for (const auto& [name, value] : values)
      text = LocalisationController::ReplacePlaceholders(std::move(text), {{name, value}});
    t->text = std::move(text);
  }
  t->rightToLeft = c->RightToLeftLanguage;
  t->language = std::string(LanguageTag(c->currentLanguage));
  // Derived from the authored side each time, so repeated updates don't flip it back: Left gives
  // Right in a right-to-left language however often this runs.
  t->alignment = c->RightToLeftLanguage ? Mirrored(authoredAlignment_) : authoredAlignment_;
}

}  // namespace Quillon::Localisation
