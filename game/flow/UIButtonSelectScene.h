#pragma once
// A scenario button of the scenario list.
#include "engine/core/Core.h"
#include "game/ui/UIButton.h"

class UIButtonSelectScene : public Quillon::UI::UIButton {
 public:
  const engine::Template* scene = nullptr;
  static inline engine::Event<const engine::Template*> onSetSceneE;

  const engine::Template* GetScene() const { return scene; }
  void OnButtonPressed() override;
};

// Closes the scenario list it sits on once a scenario is chosen from it.
class UIScenarioList : public engine::Behaviour {
 protected:
  void OnEnable() override { UIButtonSelectScene::onSetSceneE.Add(this, &UIScenarioList::Chosen); }
  void OnDisable() override { UIButtonSelectScene::onSetSceneE.RemoveOwner(this); }

 private:
  void Chosen(const engine::Template*) { sceneObject().SetActive(false); }
};
