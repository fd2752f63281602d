/*
 * Holds two sets of screen objects with one of them active, and mirrors the indicator objects and
 * the highlighted scenario button into statics that need no instance. Awake fills those statics on
 * the registered instance and OnDestroy empties them. SetUI clears the weapon selections before it
 * swaps the sets.
 */
#include "game/flow/GameUI.h"

#include "engine/ui/Image.h"
#include "game/settings/ColourController.h"
#include "game/weapons/UIWeaponToggles.h"

using Quillon::Core::ColourController;

void GameUI::Awake() {
  Singleton::Awake();
  // A duplicate stops here, so the statics keep pointing at the registered instance's objects.
  if (isDuplicate()) return;
  // Empty sets are a scene set-up mistake: say so now rather than fail on the first switch.
  if (destructionUI.empty() || creationUI.empty())
    engine::Log::Error("GameUI: the {} control set is empty", destructionUI.empty() ? "destruction" : "creation");
  IndicatorParentT = indicatorParentT;
  IconParentT = indicatorParentT && indicatorParentT->transform().childCount() > 0
                    ? &indicatorParentT->transform().GetChild(0)->sceneObject()
                    : nullptr;
  IndicatorT = indicatorT;
  IndicatorIconT = indicatorIconT;
  SelectedScene = defaultSelectedScene;
}

void GameUI::OnDestroy() {
  // A duplicate being destroyed must not wipe what the registered instance published.
  if (instance() == this) {
    IndicatorParentT.Reset();
    IconParentT.Reset();
    IndicatorT.Reset();
    IndicatorIconT.Reset();
    SelectedScene.Reset();
  }
  Singleton::OnDestroy();
}

void GameUI::ClearSelections(const std::vector<engine::Ref<engine::SceneObject>>& set) {
  if (set.empty() || !set.front()) return;
  if (auto* toggles = set.front()->GetComponentInChildren<UIWeaponToggles>(true)) toggles->DisableSelections();
}

void GameUI::SetUI(UIType type) {
  // Asking for destruction while it is already shown keeps the player's selection, whereas asking
  // for creation clears both sets even when it is already open.
  if (type == UIType::Creation || type != currentUI) {
    ClearSelections(creationUI);
    ClearSelections(destructionUI);
  }
  currentUI = type;
  auto setActive = [](const std::vector<engine::Ref<engine::SceneObject>>& set, bool on) {
    for (const auto& o : set)
      if (o) o->SetActive(on);
  };
  if (type == UIType::Creation) {
    setActive(creationUI, true);
    setActive(destructionUI, false);
  } else {
    setActive(creationUI, false);
    setActive(destructionUI, true);
  }
}

void GameUI::SwitchSelectedScene(engine::SceneObject* button) {
  if (button == SelectedScene.get()) return;
  // A null button only removes the old highlight and leaves nothing selected.
  if (SelectedScene)
    if (auto* image = SelectedScene->GetComponent<engine::ui::Image>()) image->colour = ColourController::DefaultColour();
  SelectedScene = button;
  if (button)
    if (auto* image = button->GetComponent<engine::ui::Image>()) image->colour = ColourController::SelectedColour();
}
