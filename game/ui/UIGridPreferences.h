#pragma once
// Stores the grid the player is editing (SetGrid::SetGridPreferences) without writing the store
// on every step of a drag: at most twice a second while it changes, and once more when the
// editor closes.
#include "engine/core/Core.h"

namespace engine::ui {
class Slider;
}

namespace Quillon::UI {
class ColourPicker;

class UIGridPreferences : public engine::Behaviour {
 public:
  static constexpr double kStoreInterval = 0.5;

  engine::Ref<engine::ui::Slider> intensitySlider;
  engine::Ref<ColourPicker> picker;

  // Something changed the grid; it is stored soon.
  void MarkChanged() { changed_ = true; }
  // Stores now when something changed.
  void StoreIfChanged();
  // Puts the default grid back and stores it.
  void ResetToDefaults();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Listen();
  bool changed_ = false;
  bool listening_ = false;
  double lastStore_ = -1.0e9;
};

}  // namespace Quillon::UI
