#pragma once
// The alliance panel: one row per faction with how the selected faction (the one chosen for
// placing ships, else the player's) sees it, "Hostile", "Neutral" or "Friendly". The rows are
// made on the first frame that has factions, so a panel made before they load still fills.
#include <vector>

#include "engine/core/Core.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace Quillon::UI {

class UIPopulateAlliances : public engine::Behaviour {
 public:
  static constexpr float kRowHeight = 30.0f;
  static constexpr float kWidth = 250.0f;
  bool showNumbers = false;
  bool built() const { return !rows_.empty(); }
  size_t rowCount() const { return rows_.size(); }
  // The state text of row i (tests and reports).
  const std::string& StateText(size_t i) const;

 protected:
  void LateUpdate() override;

 private:
  struct Row {
    int factionID = 0;
    engine::Ref<engine::ui::Text> name, state;
    engine::Ref<engine::ui::Image> background;
    int shown = -100000;  // the cut opinion on show; a sentinel forces the first fill
  };
  std::vector<Row> rows_;
  int selected_ = -1;
  void Build();
};

}  // namespace Quillon::UI
