#pragma once
// Escape in the game: closes the open panel, or, with nothing selected, opens and closes the
// pause overlay (Resume, Settings, Main menu), which stops game time while it is shown. The
// settings screen stops game time too while it is open, from the pause overlay or the game's
// own button; closing it from the pause overlay goes back to the overlay, still paused.
#include <vector>

#include "engine/core/Core.h"

class UIPauseOverlay : public engine::Behaviour {
 public:
  // Before the input controller, which clears a selected weapon on the same key.
  static constexpr int executionOrder = -10;

  engine::Ref<engine::SceneObject> overlay;
  // Panels Escape closes first, in order.
  std::vector<engine::Ref<engine::SceneObject>> panels;
  // Panels that hold game time while any of them is open.
  std::vector<engine::Ref<engine::SceneObject>> timeStoppingPanels;

  void SetPaused(bool paused);
  bool paused() const { return paused_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool AnyTimeStoppingPanelOpen() const;
  void ApplyTimeScale();
  bool paused_ = false;
  bool heldByPanel_ = false;
};
