#include "game/flow/UIButtonSelectScene.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "game/flow/GameUI.h"

void UIButtonSelectScene::OnButtonPressed() {
  UIButton::OnButtonPressed();
  GameUI::SwitchSelectedScene(&sceneObject());
  if (onSetSceneE.HasListeners()) onSetSceneE.Raise(scene);
}

void UIScenarioList::LateUpdate() {
  auto* rt = sceneObject().GetComponent<engine::ui::RectTransform>();
  const engine::ui::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  if (!canvas || rows.empty()) return;
  const float pitch = rowSize.y + gap;
  const float room = canvas->canvasSize().y - top - bottomMargin - gap;
  const int count = static_cast<int>(rows.size());
  const int fit = std::clamp(static_cast<int>(std::floor(room / pitch)), 1, count);
  columns_ = (count + fit - 1) / fit;
  // Even columns: ten rows where seven fit make two of five, not seven and three.
  const int perColumn = (count + columns_ - 1) / columns_;
  const glm::vec2 size{gap + static_cast<float>(columns_) * (rowSize.x + gap), gap + static_cast<float>(perColumn) * pitch};
  // Written only when they differ, so a still screen stays unchanged for the interface.
  if (rt->sizeDelta != size) rt->sizeDelta = size;
  for (int i = 0; i < count; ++i) {
    engine::ui::RectTransform* row = rows[static_cast<size_t>(i)].get();
    if (!row) continue;
    const glm::vec2 at{gap + static_cast<float>(i / perColumn) * (rowSize.x + gap), -(gap + static_cast<float>(i % perColumn) * pitch)};
    if (row->anchoredPosition != at) row->anchoredPosition = at;
  }
}
