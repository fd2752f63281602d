#pragma once
// Who is who on screen: an icon over every ship in view, coloured ally, neutral or enemy as the
// viewer's faction sees it (the piloted ship's, else the player's), with its hull and shield
// bars; an arrow on the screen's rim for each ship out of view. Each entry reads its own ship
// every frame, so a take-over recolours every icon but never swaps ships between them.
#include <vector>

#include "engine/core/Core.h"

namespace engine::ui {
class Image;
}

namespace Quillon::UI {

class ShipIndicators : public engine::Behaviour {
 public:
  static constexpr float kIconSize = 30.0f;
  static constexpr float kArrowSize = 18.0f;

  // Entries in use this frame, for tests and reports.
  int iconsShown = 0;
  int arrowsShown = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  struct Entry {
    engine::Ref<engine::SceneObject> icon, arrow;
    engine::Ref<engine::ui::Image> ring, hull, shield, arrowImage;
  };
  std::vector<Entry> entries_;
  Entry& EntryAt(size_t i);
  // A new scenario starts from no entries: the last one's crowd leaves nothing behind.
  void DropEntries();
};

}  // namespace Quillon::UI
