#pragma once
// Escape in the game: closes the open panel, or, with nothing selected, opens and closes the
// pause overlay (Resume, Main menu), which stops game time while it is shown.
#include <vector>

#include "engine/core/Core.h"

class UIPauseOverlay : public engine::Behaviour {
 public:
  // Before the input controller, which clears a selected weapon on the same key.
  static constexpr int executionOrder = -10;

  engine::Ref<engine::SceneObject> overlay;
  // Panels Escape closes first, in order.
  std::vector<engine::Ref<engine::SceneObject>> panels;

  void SetPaused(bool paused);
  bool paused() const { return paused_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool paused_ = false;
};
