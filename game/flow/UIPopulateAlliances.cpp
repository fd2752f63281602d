#include "game/flow/UIPopulateAlliances.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/IndicatorMath.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

namespace {

engine::ui::Text* AllianceText(engine::SceneObject* parent, const std::string& text, float x, float width,
                               engine::HorizontalAlign align) {
  engine::SceneObject* o = Node("Text", parent, {0.0f, 0.5f}, {0.0f, 0.5f}, {x, 0.0f}, {width, UIPopulateAlliances::kRowHeight});
  auto* t = o->AddComponent<engine::ui::Text>();
  t->text = text;
  t->fontSize = 17.0f;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

}  // namespace

const std::string& UIPopulateAlliances::StateText(size_t i) const {
  static const std::string none;
  return i < rows_.size() && rows_[i].state ? rows_[i].state->text : none;
}

void UIPopulateAlliances::Build() {
  const auto& factions = ::AllegianceManager::allFactions;
  float y = -6.0f;
  for (size_t i = 0; i < factions.size(); ++i) {
    const AI::Faction* f = factions[i];
    if (!f) continue;
    engine::SceneObject* row = Node("AllianceRow", &sceneObject(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y},
                                    {kWidth - 12.0f, kRowHeight});
    Row r;
    r.factionID = f->ID;
    // Even and odd IDs alternate shades, so a long list reads across.
    r.background = Panel(row, f->ID % 2 == 0 ? glm::vec4(0.12f, 0.14f, 0.22f, 0.9f) : glm::vec4(0.17f, 0.19f, 0.29f, 0.9f), 6.0f);
    r.background->raycastTarget = false;
    r.name = AllianceText(row, f->factionName, 10.0f, 140.0f, engine::HorizontalAlign::Left);
    r.state = AllianceText(row, "", 150.0f, 84.0f, engine::HorizontalAlign::Right);
    rows_.push_back(r);
    y -= kRowHeight + 4.0f;
  }
  if (auto* rt = GetComponent<engine::ui::RectTransform>()) rt->sizeDelta.y = -y + 4.0f;
}

void UIPopulateAlliances::LateUpdate() {
  if (rows_.empty()) {
    if (::AllegianceManager::allFactions.empty()) return;
    Build();
  }
  const AI::Faction* chosen = Weapons::WeaponController::_selectedFaction;
  const int selected = chosen ? chosen->ID : 0;
  const bool reselected = selected != selected_;
  selected_ = selected;
  for (Row& r : rows_) {
    engine::ui::Text* state = r.state.get();
    if (!state) continue;
    if (r.factionID == selected) {
      if (reselected || r.shown != 100000) {
        state->text = "Faction";
        state->colour = glm::vec4(0.75f, 0.85f, 1.0f, 1.0f);
        r.shown = 100000;
      }
      continue;
    }
    const float opinion = ::AllegianceManager::CheckFactionOpinion(selected, r.factionID);
    const int cut = std::isfinite(opinion) ? static_cast<int>(std::trunc(opinion)) : 0;
    if (cut == r.shown && !reselected) continue;
    r.shown = cut;
    state->text = showNumbers ? AI::OpinionNumber(opinion) : AI::OpinionWord(opinion);
    state->colour = cut < 0 ? glm::vec4(Core::ColourController::EnemyColour())
                  : cut < 50 ? glm::vec4(Core::ColourController::NeutralColour())
                             : glm::vec4(Core::ColourController::AllyColour());
  }
}

}  // namespace Quillon::UI
