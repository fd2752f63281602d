#pragma once
// A scenario button of the scenario list.
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIButton.h"

class UIButtonSelectScene : public Quillon::UI::UIButton {
 public:
  const engine::Template* scene = nullptr;
  static inline engine::Event<const engine::Template*> onSetSceneE;

  const engine::Template* GetScene() const { return scene; }
  void OnButtonPressed() override;
};

// Closes the scenario list it sits on once a scenario is chosen from it. A list taller than the
// window below it wraps into more columns, so every scenario stays in reach.
class UIScenarioList : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::RectTransform>> rows;
  glm::vec2 rowSize{0.0f};
  float gap = 8.0f;
  // Canvas units from the top of the window to the list, and kept free below it.
  float top = 0.0f;
  float bottomMargin = 16.0f;

  int columns() const { return columns_; }

 protected:
  void OnEnable() override { UIButtonSelectScene::onSetSceneE.Add(this, &UIScenarioList::Chosen); }
  void OnDisable() override { UIButtonSelectScene::onSetSceneE.RemoveOwner(this); }
  void LateUpdate() override;

 private:
  void Chosen(const engine::Template*) { sceneObject().SetActive(false); }
  int columns_ = 1;
};
