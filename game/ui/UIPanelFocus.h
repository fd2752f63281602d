#pragma once
// Keeps keyboard and pad focus inside an open panel: while the panel is shown, the entries
// outside it are left out of navigation, the focus starts on `firstSelected` (else the first
// entry inside), and when the panel closes the entries come back and the focus returns to
// whatever had it before. Panels opened over panels nest. It also decides which open panel a
// back press (Escape, the pad's B) belongs to: the one opened last, and only one per press.
#include <vector>

#include "engine/core/Core.h"

namespace engine::ui {
class Selectable;
}

namespace Quillon::UI {

class UIPanelFocus : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Selectable> firstSelected;
  // Off for a panel that picks its own entry a moment after it opens.
  bool selectOnOpen = true;

  // True when a back press this frame should close this panel: it is the last one opened and
  // no panel has closed yet this frame.
  bool TakesBack() const;
  // Whether `o` is this panel or inside it.
  bool Contains(const engine::SceneObject* o) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool selectPending_ = false;
  static inline std::vector<engine::Ref<UIPanelFocus>> open_;
  static inline uint64_t lastCloseFrame_ = ~uint64_t{0};
  std::vector<engine::Ref<engine::ui::Selectable>> fenced_;
  engine::Ref<engine::SceneObject> opener_;
};

}  // namespace Quillon::UI
