#pragma once
// The alliance panel: one row per faction with how the selected faction sees it, "Hostile",
// "Neutral" or "Friendly", or the opinion as a number. Tapping a row selects that faction (as its
// toggle under Ships does: ships placed next fly for it); tapping a state switches every row
// between words and numbers. The rows are made on the first frame that has factions, so a panel
// made before they load still fills; it hides in the planet creator and while no faction exists.
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui
namespace Quillon::AI {
struct Faction;
}
namespace Quillon::Tween {
class ScaleTween;
}

namespace Quillon::UI {

class UIPopulateAlliances;

class UIFactionElement : public engine::Behaviour {
 public:
  glm::vec4 factionColour{0.75f, 0.85f, 1.0f, 1.0f};
  glm::vec4 friendlyColour{1.0f}, neutralColour{1.0f}, hostileColour{1.0f};
  engine::Ref<engine::ui::Text> factionName, state;
  engine::Ref<engine::ui::Image> factionIcon, hex, background;
  const AI::Faction* faction = nullptr;
  engine::Ref<UIPopulateAlliances> parent;
  // The cut opinion on show, so an unchanged row is not rewritten every frame.
  int shownOpinion = 0;
  bool shownSelected = false, shownNumber = false, filled = false;

  void SetParent(UIPopulateAlliances* p) { parent = p; }
  void SetDetails(int selectedFaction, int thisFaction, bool showNumber);
  void SetState(int opinion, bool showNumber);
  void OnClickFaction();
  void OnClickOpinion();
  // Writes the texts again in the current language.
  void Relabel();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const char* stateKey_ = nullptr;
};

class UIPopulateAlliances : public engine::Behaviour {
 public:
  // Five rows end above the top fifth of a 720-point screen, leaving space clear for drags.
  static constexpr float kRowHeight = 30.0f;
  static constexpr float kRowGap = 3.0f;
  static constexpr float kWidth = 300.0f;

  engine::Ref<engine::SceneObject> allianceUI;
  engine::Ref<Tween::ScaleTween> scaleTween;
  const engine::Template* factionElementStandard = nullptr;
  const engine::Template* factionElementExtended = nullptr;
  std::vector<engine::Ref<UIFactionElement>> elements;
  int selectedFaction = 0;
  bool showNumber = false;

  void Initialise();
  void SetSelectedFaction(int factionSelected);
  void SetOpinionToggle();
  void SetElementDetails(UIFactionElement& element, int factionID);

  bool built() const { return !elements.empty(); }
  size_t rowCount() const { return elements.size(); }
  // The state text of row i (tests and reports).
  const std::string& StateText(size_t i) const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // The placement faction last seen, so a toggle under Ships moves the panel's view too.
  const AI::Faction* followed_ = nullptr;
  void ShowPanel(bool show);
};

const engine::Template& FactionElementStandardTemplate();
const engine::Template& FactionElementExtendedTemplate();
// The panel in the top right corner of `canvas`.
UIPopulateAlliances* BuildAlliancePanel(engine::SceneObject& canvas);

}  // namespace Quillon::UI
