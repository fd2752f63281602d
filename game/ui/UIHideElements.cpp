/*
 * Runs the hide and show fade as a small state machine. A fade is running exactly while the
 * current and target layouts differ, and _transition is its progress from 0 to 1 towards the
 * target, whichever way it goes. The button's event reaches SetLayout, which calls HideLayout or
 * ShowLayout to set the target; Update then advances the fade until the current layout catches up.
 */
#include "game/ui/UIHideElements.h"

#include "game/ui/UILocalisedText.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIButtonHideElements.h"

namespace Quillon::UI {

using Core::ColourController;

bool UIHideElements::LayoutIsDefault() {
  const UIHideElements* h = instance();
  return !h || (h->_currentLayout == UILayout::Default && h->_targetLayout == UILayout::Default);
}

void UIHideElements::Awake() { s_instance = this; }

void UIHideElements::OnDestroy() {
  // Only the registered instance clears the pointer, so an older one destroyed after its
  // replacement woke leaves the new one in place.
  if (s_instance.get() == this) s_instance.Reset();
}

void UIHideElements::OnEnable() { UIButtonHideElements::onButtonPressedE.Add(this, &UIHideElements::SetLayout); }
void UIHideElements::OnDisable() { UIButtonHideElements::onButtonPressedE.RemoveOwner(this); }

void UIHideElements::Update() {
  if (fading()) AdvanceFade();
}

float UIHideElements::ShownAmount() const {
  if (!fading()) return _currentLayout == UILayout::Default ? 1.0f : 0.0f;
  return _targetLayout == UILayout::Hide ? 1.0f - _transition : _transition;
}

void UIHideElements::AdvanceFade() {
  // Real time: the fade must not stall when the game is slowed or paused.
  _transition = std::clamp(_transition + kFadeSpeed * engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
  const bool done = _transition >= 1.0f;
  if (_targetLayout == UILayout::Hide) {
    for (auto& g : _objectsToFade)
      if (g) g->alpha = 1.0f - _transition;
    if (!done) return;
    // Input is switched off only when the fade-out ends, so the groups still respond while fading;
    // on the way back they respond only once fully shown.
    for (auto& g : _objectsToFade)
      if (g) {
        g->interactable = false;
        g->blocksRaycasts = false;
      }
    // Back to 0 so the next fade starts from its beginning; the layout assignment after it is what
    // ends this fade.
    _transition = 0.0f;
    _currentLayout = UILayout::Hide;
    return;
  }
  for (auto& g : _objectsToFade)
    if (g) g->alpha = _transition;
  // The stick may have made the hide button transparent; it comes back with the rest.
  if (_uiHideButton && _uiHideButton->alpha < 1.0f) _uiHideButton->alpha = _transition;
  if (!done) return;
  for (auto& g : _objectsToFade)
    if (g) {
      g->interactable = true;
      g->blocksRaycasts = true;
    }
  if (_uiHideButton) {
    _uiHideButton->interactable = true;
    _uiHideButton->blocksRaycasts = true;
  }
  _transition = 0.0f;
  _currentLayout = UILayout::Default;
}

// Asked for the other way during a fade, the fade turns round where it stands instead of
// freezing the groups half-transparent.
void UIHideElements::HideLayout() {
  // Done before the early return, so the caption and colours are refreshed even when the layout is
  // already hidden or hiding.
  Recolour(true);
  if (_targetLayout == UILayout::Hide) return;
  // Has to be read before the layouts are overwritten, because ShownAmount works from them.
  const float shown = ShownAmount();
  _currentLayout = UILayout::Default;
  _targetLayout = UILayout::Hide;
  // Turned round 0.3 into a show, the groups stand at alpha 0.3, so the hide resumes at 0.7 and
  // has 0.15 s left at kFadeSpeed. From the settled shown state it starts at 0.
  _transition = 1.0f - shown;
}

void UIHideElements::ShowLayout() {
  Recolour(false);
  if (_targetLayout == UILayout::Default) return;
  const float shown = ShownAmount();
  // Set to the opposite of the target so that fading() holds and Update drives the fade, even when
  // a hide was still unfinished.
  _currentLayout = UILayout::Hide;
  _targetLayout = UILayout::Default;
  // No inversion here: a hide interrupted at 0.25 leaves 0.75 shown, and the show goes on from
  // 0.75.
  _transition = shown;
}

void UIHideElements::SetLayout(int _layoutIndex) {
  if (fading()) return;
  _transition = 0.0f;
  if (_layoutIndex != 0) return;
  if (_currentLayout == UILayout::Hide)
    ShowLayout();
  else
    HideLayout();
}

void UIHideElements::Recolour(bool hidden) {
  if (engine::ui::Text* label = _uiHideLabel.get()) {
    const std::string& key = hidden ? showText : hideText;
    if (auto* localised = label->GetComponent<Localisation::UILocalisedText>()) {
      localised->jsonKey = key;
      localised->UpdateLocale();
    } else {
      label->text = Localisation::Localised(key);
    }
  }
  if (!_uiHideButton) return;
  engine::SceneObject& button = _uiHideButton->sceneObject();
  if (auto* image = button.GetComponent<engine::ui::Image>())
    image->colour = hidden ? ColourController::SelectedColour() : ColourController::DefaultColour();
  engine::Transform& t = button.transform();
  // The icon is expected as the first child; a button without children just keeps its own image
  // recoloured.
  if (t.childCount() > 0)
    if (auto* icon = t.GetChild(0)->sceneObject().GetComponent<engine::ui::Image>())
      icon->colour = hidden ? ColourController::SelectedIconColour() : ColourController::DefaultIconColour();
}

}  // namespace Quillon::UI
