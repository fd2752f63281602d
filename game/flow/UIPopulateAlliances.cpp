/*
 * Lists every faction with its standing towards a chosen one and keeps the rows in step with the
 * faction selected in the weapon menu. LateUpdate drives this: it shows or hides the panel, has
 * Initialise make the rows once factions exist, follows a changed selection, and otherwise
 * rewrites only rows that are out of date. A click on a row goes through its parent to
 * SetSelectedFaction or SetOpinionToggle, which refill the rows through Initialise. Each row
 * remembers what it last showed, and LateUpdate compares against that.
 */
#include "game/flow/UIPopulateAlliances.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/IndicatorMath.h"
#include "game/ai/UIToggleSelectFaction.h"
#include "game/flow/GameUI.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Layers.h"
#include "game/settings/ColourController.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UILocalisedText.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

using Core::ColourController;

namespace {

// Auto-sizing lets a long name or a long translation shrink from 17 down to 12 instead of leaving
// its box. The text ignores the pointer, so presses reach the button behind it.
engine::ui::Text* AllianceText(engine::SceneObject* parent, float x, float width, engine::HorizontalAlign align) {
  engine::SceneObject* o = Node("Text", parent, {0.0f, 0.5f}, {0.0f, 0.5f}, {x, 0.0f},
                                {width, UIPopulateAlliances::kRowHeight - 6.0f});
  auto* t = o->AddComponent<engine::ui::Text>();
  t->fontSize = 17.0f;
  t->autoSize = true;
  t->minSize = 12.0f;
  t->alignment = align;
  t->raycastTarget = false;
  // The row writes its own words; the label only follows the language's script and direction.
  Localisation::UILocalisedText::BindScript(*t);
  return t;
}

// A row: a hexagon with the faction's mark, its name, and its state on a button of its own.
// The extended row, for odd IDs, sits indented under its neighbours like the next row of a
// honeycomb and carries a deeper shade, so a long list reads across.
void BuildFactionRow(engine::SceneObject& root, bool extended) {
  root.SetLayer(Layers::Interface);
  const float width = UIPopulateAlliances::kWidth - 16.0f;
  root.AddComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                                                        {width, UIPopulateAlliances::kRowHeight});
  auto* row = root.AddComponent<UIFactionElement>();
  row->background = Panel(&root, extended ? glm::vec4(0.16f, 0.18f, 0.28f, 0.92f) : glm::vec4(0.11f, 0.13f, 0.2f, 0.92f), 8.0f);
  // The whole row is one button and the state a second one on top of it, so a press on the state
  // does something different from a press on the name.
  root.AddComponent<engine::ui::Button>()->targetGraphic = row->background;
  const float indent = extended ? 14.0f : 4.0f;
  engine::SceneObject* hex = Node("Hex", &root, {0.0f, 0.5f}, {0.0f, 0.5f}, {indent, 0.0f}, glm::vec2(30.0f));
  row->hex = hex->AddComponent<engine::ui::Image>();
  row->hex->sprite = UIIcons::Shared().Get("indicator_outline");
  row->hex->raycastTarget = false;
  engine::SceneObject* icon = Node("FactionIcon", hex, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(18.0f));
  row->factionIcon = icon->AddComponent<engine::ui::Image>();
  row->factionIcon->preserveAspect = true;
  row->factionIcon->raycastTarget = false;
  // The name starts 36 past the indent, after the 30-wide hexagon. The 112 kept free on the right
  // holds the state's 106 and its margin of 4, with 2 to spare, so an indented row has a shorter
  // name box and not a shifted state.
  row->factionName = AllianceText(&root, indent + 36.0f, width - indent - 36.0f - 112.0f, engine::HorizontalAlign::Left);
  engine::SceneObject* state = Node("State", &root, {1.0f, 0.5f}, {1.0f, 0.5f}, {-4.0f, 0.0f},
                                    {106.0f, UIPopulateAlliances::kRowHeight - 8.0f});
  auto* stateBack = Panel(state, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), 6.0f);
  state->AddComponent<engine::ui::Button>()->targetGraphic = stateBack;
  row->state = AllianceText(state, 4.0f, 98.0f, engine::HorizontalAlign::Centre);
}

}  // namespace

// Both templates share one builder and differ only in the flag. Each is a static made on first
// use, so the pointers that UIPopulateAlliances keeps to them stay valid.
const engine::Template& FactionElementStandardTemplate() {
  static const engine::Template t{"FactionElementStandard", [](engine::SceneObject& r) { BuildFactionRow(r, false); }};
  return t;
}

const engine::Template& FactionElementExtendedTemplate() {
  static const engine::Template t{"FactionElementExtended", [](engine::SceneObject& r) { BuildFactionRow(r, true); }};
  return t;
}

// --- a row ---------------------------------------------------------------------------------

void UIFactionElement::Awake() {
  friendlyColour = ColourController::AllyColour();
  neutralColour = ColourController::NeutralColour();
  hostileColour = ColourController::EnemyColour();
  if (auto* b = GetComponent<engine::ui::Button>()) b->onClick.Add([this] { OnClickFaction(); }, this);
  // `state` refers to the text, while its button is on the object that holds the text, so the
  // listener is attached through the parent.
  if (engine::ui::Text* t = state.get())
    if (engine::SceneObject* holder = t->transform().parent() ? &t->transform().parent()->sceneObject() : nullptr)
      if (auto* b = holder->GetComponent<engine::ui::Button>()) b->onClick.Add([this] { OnClickOpinion(); }, this);
  Localisation::LocalisationController::onLanguageChangedE.Add([this] { Relabel(); }, this);
}

// The event is static and outlives the row; without this, a language change would call into a
// destroyed row.
void UIFactionElement::OnDestroy() { Localisation::LocalisationController::onLanguageChangedE.RemoveOwner(this); }

// Looks the faction up on the first fill and then keeps it; if the lookup finds nothing, the next
// fill tries again. The row of the selected faction shows a fixed label instead of an opinion of
// itself.
void UIFactionElement::SetDetails(int selected, int thisFaction, bool showNumber) {
  if (!faction) {
    faction = ::AllegianceManager::GetFactionDetails(thisFaction);
    if (faction) {
      if (engine::ui::Image* icon = factionIcon.get()) {
        icon->sprite = UIIcons::Shared().Get(faction->icon);
        icon->colour = faction->colour;
      }
    }
    Relabel();
  }
  filled = true;
  if (selected == thisFaction) {
    shownSelected = true;
    stateKey_ = "alliance.faction";
    if (engine::ui::Text* t = state.get()) {
      t->text = Localisation::Localised(stateKey_);
      t->colour = factionColour;
    }
    if (hex) hex->colour = ColourController::SelectedColour();
    if (background) background->colour.a = 1.0f;
    return;
  }
  shownSelected = false;
  const float opinion = ::AllegianceManager::CheckFactionOpinion(selected, thisFaction);
  // The fraction is cut towards zero: 49.9 becomes 49 and -0.5 becomes 0. NaN and infinity become
  // 0 first, because converting them to int is undefined.
  SetState(std::isfinite(opinion) ? static_cast<int>(std::trunc(opinion)) : 0, showNumber);
}

// Records the value and the mode it shows, which LateUpdate compares to decide whether the row is
// out of date.
void UIFactionElement::SetState(int opinion, bool showNumber) {
  shownOpinion = opinion;
  shownNumber = showNumber;
  const float o = static_cast<float>(opinion);
  stateKey_ = AI::OpinionKey(o);
  if (engine::ui::Text* t = state.get()) {
    t->text = showNumber ? AI::OpinionNumber(o) : Localisation::Localised(stateKey_);
    // Below 0 is hostile, 0 to 49 neutral, 50 and up friendly. This uses the cut value, so 49.9
    // still counts as neutral.
    t->colour = opinion < 0 ? hostileColour : opinion < 50 ? neutralColour : friendlyColour;
  }
  if (hex) hex->colour = ColourController::DefaultColour();
  if (background) background->colour.a = 0.92f;
}

// A faction with no name key keeps its plain name in every language. The state is rewritten only
// while it shows words: a number needs no translation, and `stateKey_` is null until the first
// fill.
void UIFactionElement::Relabel() {
  if (engine::ui::Text* t = factionName.get())
    t->text = !faction ? std::string() : faction->nameKey.empty() ? faction->factionName : Localisation::Localised(faction->nameKey);
  if (engine::ui::Text* t = state.get(); t && stateKey_ && (shownSelected || !shownNumber))
    t->text = Localisation::Localised(stateKey_);
}

void UIFactionElement::OnClickFaction() {
  if (UIPopulateAlliances* p = parent.get(); p && faction) p->SetSelectedFaction(faction->ID);
}

// The switch between words and numbers belongs to the panel, so pressing one row's state changes
// all rows.
void UIFactionElement::OnClickOpinion() {
  if (UIPopulateAlliances* p = parent.get()) p->SetOpinionToggle();
}

// --- the panel -----------------------------------------------------------------------------

const std::string& UIPopulateAlliances::StateText(size_t i) const {
  // The function returns a reference, so an index out of range or a row that is gone needs a
  // string that outlives the call.
  static const std::string none;
  const UIFactionElement* e = i < elements.size() ? elements[i].get() : nullptr;
  return e && e->state ? e->state->text : none;
}

void UIPopulateAlliances::Awake() {
  // Fills only what is still unset. BuildAlliancePanel assigns its own panel, which wins whether
  // that happens before or after this.
  if (!allianceUI) allianceUI = &sceneObject();
  if (!factionElementStandard) factionElementStandard = &FactionElementStandardTemplate();
  if (!factionElementExtended) factionElementExtended = &FactionElementExtendedTemplate();
}

void UIPopulateAlliances::SetElementDetails(UIFactionElement& element, int factionID) {
  element.SetDetails(selectedFaction, factionID, showNumber);
}

// Works in two ways: the first call that finds factions makes one row for each, and later calls
// only refill those rows. With no factions yet it does nothing, and LateUpdate tries again.
void UIPopulateAlliances::Initialise() {
  const int count = static_cast<int>(::AllegianceManager::allFactions.size());
  if (elements.empty()) {
    if (count == 0 || !allianceUI) return;
    std::vector<engine::Ref<engine::SceneObject>> grown;
    float y = -kRowGap - 2.0f;
    for (int id = 0; id < count; ++id) {
      const engine::Template* t = id % 2 == 0 ? factionElementStandard : factionElementExtended;
      engine::SceneObject* o = t ? engine::Instantiate(*t, &allianceUI->transform()) : nullptr;
      UIFactionElement* row = o ? o->GetComponent<UIFactionElement>() : nullptr;
      if (!row) continue;
      if (auto* rt = o->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition.y = y;
      // `y` falls by a row and a gap each time, so after the loop it already lies below the last
      // row and gives the panel's height.
      y -= kRowHeight + kRowGap;
      row->SetParent(this);
      SetElementDetails(*row, id);
      elements.push_back(row);
      // Rows start at scale zero so the tween can grow them; the branch without a tween must set
      // them to one, or they would stay invisible.
      o->transform().SetLocalScale(glm::vec3(0.0f));
      grown.push_back(o);
    }
    if (auto* rt = allianceUI->GetComponent<engine::ui::RectTransform>()) rt->sizeDelta.y = -y + 4.0f;
    if (Tween::ScaleTween* tween = scaleTween.get()) {
      tween->objectsToTween = grown;
      // One progress value for each row, all at zero, in step with `objectsToTween`. The state is
      // put back to Idle before the transition is triggered.
      tween->transition.assign(grown.size(), 0.0f);
      tween->scaleIn = false;
      tween->currentState = Tween::CurrentState::Idle;
      tween->TriggerTransition(false);
    } else {
      for (auto& o : grown)
        if (o) o->transform().SetLocalScale(glm::vec3(1.0f));
    }
    return;
  }
  // Rows keep the faction of their first fill, whatever the list became since.
  for (size_t i = 0; i < elements.size(); ++i)
    if (UIFactionElement* e = elements[i].get()) SetElementDetails(*e, static_cast<int>(i));
}

void UIPopulateAlliances::SetSelectedFaction(int factionSelected) {
  const AI::Faction* faction = ::AllegianceManager::GetFactionDetails(factionSelected);
  // An unknown ID changes nothing, neither the view nor the weapon menu's selection.
  if (!faction) return;
  selectedFaction = factionSelected;
  // The same as the faction's toggle under Ships: through the toggle when there is one, so the
  // menu shows the choice; the weapon selection is cleared either way.
  AI::UIToggleSelectFaction* match = nullptr;
  std::vector<AI::UIToggleSelectFaction*> toggles;
  engine::Engine::Get().FindObjectsOfType(toggles, true);
  for (AI::UIToggleSelectFaction* t : toggles)
    if (t->faction == faction) match = t;
  if (match && match->toggle) {
    if (!match->toggle->isOn()) match->toggle->SetIsOn(true);
  }
  // Covers the case where no toggle matched or the toggle did not make the selection. If it did,
  // the faction already matches and is not selected twice.
  if (Weapons::WeaponController::_selectedFaction != faction) {
    Weapons::WeaponController::SelectWeapon(nullptr);
    Weapons::WeaponController::SelectFaction(faction);
  }
  // Marks the choice as already followed, so that LateUpdate does not take it for a new one and
  // refill the rows again.
  followed_ = faction;
  Initialise();
}

void UIPopulateAlliances::SetOpinionToggle() {
  showNumber = !showNumber;
  Initialise();
}

void UIPopulateAlliances::ShowPanel(bool show) {
  engine::SceneObject* o = allianceUI.get();
  // Rows made under the panel's own object cannot be hidden by it: that would stop the panel.
  if (!o || o == &sceneObject()) return;
  // Switches only on a change, since LateUpdate calls this each frame.
  if (o->activeSelf() != show) o->SetActive(show);
}

void UIPopulateAlliances::LateUpdate() {
  const GameUI* game = GameUI::instance();
  // With no GameUI around this is false, so the panel then depends on the factions alone.
  const bool creator = game && game->currentUI == UIType::Creation;
  const bool anyFactions = !::AllegianceManager::allFactions.empty();
  ShowPanel(!creator && anyFactions);
  if (!anyFactions) return;
  if (elements.empty()) {
    Initialise();
    return;
  }
  // A faction chosen under Ships shows its view; with none chosen, the player's side's.
  const AI::Faction* chosen = Weapons::WeaponController::_selectedFaction;
  if (chosen != followed_) {
    followed_ = chosen;
    // Clearing the selection returns the view to faction 0.
    selectedFaction = chosen ? chosen->ID : 0;
    Initialise();
    return;
  }
  // Opinions move during fights: rewrite only the rows whose cut value changed.
  for (size_t i = 0; i < elements.size(); ++i) {
    UIFactionElement* e = elements[i].get();
    if (!e) continue;
    const int id = static_cast<int>(i);
    // The selected row shows no opinion, so none is looked up; it is refilled only if it was not
    // marked as selected before.
    if (id == selectedFaction) {
      if (!e->shownSelected) SetElementDetails(*e, id);
      continue;
    }
    const float opinion = ::AllegianceManager::CheckFactionOpinion(selectedFaction, id);
    // Must be cut the same way as in SetDetails, or a row could differ from its own record and be
    // rewritten each frame. A move from 12.3 to 12.8 changes nothing here, while 13.0 does.
    const int cut = std::isfinite(opinion) ? static_cast<int>(std::trunc(opinion)) : 0;
    if (e->shownSelected || cut != e->shownOpinion || e->shownNumber != showNumber) SetElementDetails(*e, id);
  }
}

UIPopulateAlliances* BuildAlliancePanel(engine::SceneObject& canvas) {
  // Hangs from the canvas's top right corner, 12 in from both edges. The height of 40 lasts until
  // Initialise has made the rows and knows the real one.
  engine::SceneObject* panel = Node("AlliancePanel", &canvas, {1.0f, 1.0f}, {1.0f, 1.0f}, {-12.0f, -12.0f},
                                    {UIPopulateAlliances::kWidth, 40.0f});
  Panel(panel, glm::vec4(0.05f, 0.06f, 0.1f, 0.72f), 10.0f)->raycastTarget = false;
  auto* tween = panel->AddComponent<Tween::ScaleTween>();
  tween->length = 0.3f;
  // The component goes on the canvas and not on the panel, so its LateUpdate keeps running while
  // the panel is hidden and can show it again.
  auto* alliances = canvas.AddComponent<UIPopulateAlliances>();
  alliances->allianceUI = panel;
  alliances->scaleTween = tween;
  return alliances;
}

}  // namespace Quillon::UI
