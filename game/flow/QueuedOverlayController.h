#pragma once
// The creator's help: pages shown one after another on the first visit to the creation scenario,
// and never again once the last has been read ("ShownCustomPlanetHelper"). Leaving before the
// last page shows the help again next time.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"

class QueuedOverlayController : public Quillon::Utilities::Singleton<QueuedOverlayController> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> overlays;
  std::string sceneName = "PaintPlanet";
  int index = 0;

  // Shows the first page; with no pages the help counts as shown.
  void ShowOverlay();
  // The next page, or the end of the help after the last. Ignored while the help is hidden.
  void NextOverlay();
  bool showing() const { return showing_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSceneChanged(const std::string& name);
  bool showing_ = false;
};
