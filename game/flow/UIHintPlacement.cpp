/*
 * Recomputes the hint's place each frame from the canvas size and the weapon row's state, after
 * the frame's updates. Without a menu or tween the row counts as folded.
 */
#include "game/flow/UIHintPlacement.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "game/ui/Tween.h"
#include "game/weapons/UIWeaponMenu.h"

namespace Quillon::UI {

void UIHintPlacement::LateUpdate() {
  engine::ui::RectTransform* rt = hint.get();
  if (!rt) return;
  const engine::ui::Canvas* canvas = rt->rootCanvas();
  if (!canvas) return;
  const glm::vec2 size = canvas->canvasSize();
  const Tween::UIWeaponMenu* m = menu.get();
  const Tween::Tween* row = m ? m->_currentTween.get() : nullptr;
  const bool rowOpen = row && row->CheckOpen();
  const float bottom = rowOpen ? bottomOpen : bottomFolded;
  // On a canvas 600 high with the default sizes, the hint goes to the top once `bottom` exceeds
  // 300 - 20 - 44 = 236.
  atTop_ = bottom + height > size.y * 0.5f - centreClearance;
  // Written only when they differ, so a still screen stays unchanged for the interface.
  auto place = [rt](glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    if (rt->anchorMin != anchor || rt->anchorMax != anchor || rt->pivot != anchor || rt->anchoredPosition != position ||
        rt->sizeDelta != box)
      rt->Place(anchor, anchor, position, box);
  };
  if (atTop_) {
    // A canvas 1280 wide gives 1280 - 760 = 520; below 880 the width stays at 120.
    const float w = std::clamp(size.x - 2.0f * topSideReserve, 120.0f, width);
    place({0.5f, 1.0f}, {0.0f, -topMargin}, {w, topHeight});
  } else {
    place({0.5f, 0.0f}, {0.0f, bottom}, {width, height});
  }
  if (engine::ui::RectTransform* l = label.get()) {
    const float h = atTop_ ? topHeight : height;
    if (l->sizeDelta.y != h) l->sizeDelta.y = h;
  }
}

}  // namespace Quillon::UI
