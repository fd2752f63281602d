/*
 * Builds the game screen's weapon interface and hands back references to its parts, with lookups
 * from a weapon or category name to its toggle. A fixed table of categories drives the build: each
 * category becomes a toggle on the bottom bar, with a row of weapon or faction toggles above it,
 * tied to it by a scale tween. Toggle handlers pass selections to one shared toggle group, and
 * category handlers also drive the sub-menu controller. The order matters: the canvas is filled
 * while inactive and then woken, and the sub-menu controller is configured and woken after it.
 */
#include "game/flow/GameScreenUI.h"

#include "game/flow/UIHintPlacement.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Layers.h"

#include <algorithm>

#include "engine/ui/EngineInputSource.h"
#include "engine/ui/Text.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "game/input/InputController.h"
#include "game/audio/AudioController.h"
#include "game/settings/ColourController.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/TabKeyToSelectMenuItem.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonDeselectOnClick.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIMenuItem.h"
#include "game/ui/UIToggleMenuItem.h"
#include "game/weapons/UIWeaponSelectionFollower.h"
#include "game/weapons/UIArrowAiming.h"
#include "game/weapons/UIButtonDetonate.h"
#include "game/weapons/UIToggleSelectWeapon.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/UIToggleSelectFaction.h"
#include "game/weapons/UIWeaponHint.h"
#include "game/weapons/UIWeaponMenu.h"
#include "game/weapons/UIWeaponToggles.h"
#include "game/weapons/WeaponContent.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using engine::SceneObject;
using Tween::ScaleTween;

// The table is built on the first call and kept for the rest of the run, so the reference and its
// string literals stay valid for callers. The first string of a weapon entry must equal the
// template's name, since it serves as lookup name, object name and the end of the "weapon." label
// key. Ships lists no weapons: its flag makes the builder fill the row from the factions instead.
const std::vector<WeaponMenuCategory>& WeaponMenuContent() {
  static const std::vector<WeaponMenuCategory> content = {
      {"Projectiles",
       "category_projectiles",
       {{"Meteor", "Meteor", "meteor"},
        {"Energy_Orb", "Energy Orb", "energy_orb"},
        {"Homing_Missile", "Homing Missile", "homing_missile"},
        {"MissileCluster", "Missile Pod", "missile_pod"},
        {"AntiMatter", "Antimatter", "antimatter"}}},
      {"Charges", "category_charges", {{"Mine", "Mine", "mine"}, {"C4", "Remote Charge", "c4"}}},
      {"Fields", "category_fields", {{"Blackhole", "Black Hole", "blackhole"}, {"Vortex", "Vortex", "vortex"}}},
      {"Beams", "category_beams", {{"Laser", "Laser", "laser"}, {"Planet_Killer", "Planet Killer", "planet_killer"}}},
      {"Pilot",
       "category_pilot",
       {{"Spaceworm", "Space Worm", "spaceworm"},
        {"Controllable_Ship", "Fighter", "fighter"},
        {"Turret", "Turret", "turret"}}},
      {"Ships", "category_ships", {}, true},
  };
  return content;
}

namespace {

// Canvas units of the 1280 x 720 layout (720 x 1280 on an upright phone).
constexpr float kCategoryWidth = 104.0f;
constexpr float kCategoryHeight = 96.0f;
// Taller than a category cell: weapon labels get 42 units of height against 24, and icons 54
// against 46.
constexpr float kWeaponHeight = 122.0f;
// Space between neighbouring cells, and between the hint and whatever lies below it.
constexpr float kGap = 8.0f;
constexpr float kBarPadding = 10.0f;
// 96 + 2 * 10 = 116 units.
constexpr float kBarHeight = kCategoryHeight + 2.0f * kBarPadding;
// Space between the top of the category bar and the row above it.
constexpr float kRowGap = 12.0f;
constexpr float kMenuMargin = 16.0f;

// The toggle every menu entry is built on: background, icon, label, colours and click sound.
struct Entry {
  // The entry holds plain pointers and owns none of them; the builder uses them to wire up
  // handlers and then lets the entry go.
  SceneObject* object;
  Toggle* toggle;
  Image* background;
  Image* icon;
  UIToggleMenuItem* menuItem;
  // The focus item made by FocusRing; the first category's one is where Tab enters the menu.
  UIMenuItem* focus;
};

// Shared by categories, weapons and factions, so their toggles look and behave alike. It adds no
// value handler: the caller must attach one, because what switching on means differs between a
// category and a weapon. With enabled false the toggle is not interactable and its icon and label
// take the disabled colour. Leaving untranslated empty sends the label through the language tables
// whatever the key.
Entry MakeEntry(SceneObject* parent, const char* name, glm::vec2 pos, glm::vec2 size, std::string_view icon,
                float iconSize, const std::string& labelKey, float fontSize, float labelHeight, bool enabled,
                const std::string& untranslated = {}) {
  Entry e{};
  e.object = Node(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, pos, size);
  e.background = Panel(e.object, ColourController::DefaultColour(), 20.0f);
  e.toggle = e.object->AddComponent<Toggle>();
  e.toggle->interactable = enabled;
  // Disabled entries dim their icon and label but stay opaque, so the world does not show through.
  e.toggle->tints.disabled = {0.8f, 0.8f, 0.8f, 1.0f};
  e.icon = Icon(e.object, icon, {0.0f, -12.0f}, iconSize,
                enabled ? ColourController::DefaultIconColour() : Palette::disabledIcon);
  // A name the tables do not know (a modded faction's) shows as it is written.
  Text* t = !untranslated.empty() && !Localisation::HasLocalisedKey(labelKey)
                ? Label(e.object, untranslated, fontSize, 8.0f, labelHeight)
                : LocalisedLabel(e.object, labelKey, fontSize, 8.0f, labelHeight);
  if (!enabled) t->colour = Palette::disabledIcon;
  e.menuItem = e.object->AddComponent<UIToggleMenuItem>();
  e.menuItem->_iconBackground = e.background;
  e.object->AddComponent<UIButton>();
  e.object->AddComponent<UIButtonDeselectOnClick>();
  e.focus = FocusRing(e.object, 20.0f);
  return e;
}

const Weapons::WeaponTemplate* FindWeapon(const GameScreenOptions& o, std::string_view name) {
  // A lookup given by the caller has the last word: when it returns null, the lists below are not
  // tried and the weapon counts as absent.
  if (o.findWeapon) return o.findWeapon(name);
  const std::vector<const Weapons::WeaponTemplate*>& list =
      o.available.empty() ? Weapons::RegisterWeaponContent().selectable : o.available;
  for (const Weapons::WeaponTemplate* w : list)
    if (w && w->name() == name) return w;
  return nullptr;
}

// Every faction in ID order (the player's side first), as the allegiances will list them.
std::vector<const AI::Faction*> MenuFactions(const GameScreenOptions& o) {
  // Factions passed in keep the caller's order; only the library's own list is sorted by ID.
  if (!o.factions.empty()) return o.factions;
  return AI::OrderFactionsById(AI::ShipLibrary::Shared().loadedFactions());
}

}  // namespace

// Faction toggles are stored in the same list under their faction name, so this finds them too.
// The first match wins, and an unknown name gives null.
Toggle* GameScreenUI::WeaponToggle(std::string_view name) const {
  for (const Item& i : weapons)
    if (i.name == name) return i.toggle.get();
  return nullptr;
}

// Compares with the table's label, such as "Beams", and not with the translated text on screen.
Toggle* GameScreenUI::CategoryToggle(std::string_view label) const {
  for (const Item& i : categories)
    if (i.name == label) return i.toggle.get();
  return nullptr;
}

// Searches the fixed table and then the built toggles, so "C4" leads to the "Charges" toggle.
// Faction names are not in the table and give null, although WeaponToggle can find them.
Toggle* GameScreenUI::CategoryOf(std::string_view weaponName) const {
  for (const WeaponMenuCategory& c : WeaponMenuContent())
    for (const WeaponMenuEntry& w : c.weapons)
      if (w.weapon == weaponName) return CategoryToggle(c.label);
  return nullptr;
}

GameScreenUI BuildGameScreenUI(const GameScreenOptions& options) {
  GameScreenUI ui;
  // The interface draws after the world through its own system, added once for the game.
  // Built inactive and woken at the end, so every component reads its configuration at creation.
  SceneObject* canvasObject = MakeCanvas("GameUI", 10);
  canvasObject->SetActive(false);
  ui.canvas = canvasObject;

  // The hint sits just above the weapon menu it explains, clear of the game's top controls on
  // any screen; it never takes the pointer.
  const float hintBottom = kMenuMargin + kBarHeight + kRowGap + kWeaponHeight + kGap;
  // The height is 16 + 116 + 12 + 122 + 8 = 274 units: margin, bar, row gap, weapon row and a last
  // gap. UIHintPlacement gets the same value below as its open position.
  SceneObject* hint = Node("Hint", canvasObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, hintBottom}, {560.0f, 44.0f});
  Panel(hint, Palette::backdrop, 22.0f)->raycastTarget = false;
  Text* hintText = Label(hint, Weapons::UIWeaponHint::HintFor(nullptr), 20.0f, 0.0f, 44.0f);
  // The hint writes its own sentences; it only takes the language's script and direction.
  Localisation::UILocalisedText::BindScript(*hintText);
  hintText->sceneObject().GetComponent<RectTransform>()->sizeDelta = {-24.0f, 44.0f};
  hint->AddComponent<Weapons::UIWeaponHint>()->text = hintText;
  ui.hint = hint;

  const auto& content = WeaponMenuContent();
  const float count = static_cast<float>(content.size());
  // Cells, the gaps between them and padding at both ends: six categories give 6 * 104 + 5 * 8 + 2
  // * 10 = 684 units.
  const float barWidth = count * kCategoryWidth + (count - 1.0f) * kGap + 2.0f * kBarPadding;
  SceneObject* menuRoot = Node("WeaponMenu", canvasObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kMenuMargin},
                               {barWidth, kBarHeight + kRowGap + kWeaponHeight});
  ui.menuRoot = menuRoot;
  SceneObject* bar = Node("CategoryBar", menuRoot, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {barWidth, kBarHeight});
  Panel(bar, Palette::backdrop, 28.0f);

  // On the menu itself, so the control set it belongs to carries its toggles.
  UIWeaponToggles* toggles = menuRoot->AddComponent<UIWeaponToggles>();
  ui.toggles = toggles;
  UIWeaponSelectionFollower* follower = canvasObject->AddComponent<UIWeaponSelectionFollower>();
  follower->toggles = toggles;
  // These two vectors run in parallel, one element per category. Both must be filled before the
  // faction branch continues the loop, because the handlers attached at the end pair them by
  // index.
  std::vector<ScaleTween*> tweens;
  std::vector<Entry> categoryEntries;
  for (size_t c = 0; c < content.size(); ++c) {
    const WeaponMenuCategory& cat = content[c];
    // One step is a cell plus a gap, 112 units, so the third category (c = 2) starts at 10 + 2 *
    // 112 = 234.
    const float x = kBarPadding + static_cast<float>(c) * (kCategoryWidth + kGap);
    Entry ce = MakeEntry(bar, cat.label, {x, kBarPadding}, {kCategoryWidth, kCategoryHeight}, cat.icon, 46.0f,
                         std::string("category.") + cat.label, 17.0f, 24.0f, true);
    // One tween per category; the entries of its row are added to objectsToTween below, so the row
    // opens and closes as one.
    ScaleTween* tween = ce.object->AddComponent<ScaleTween>();
    tween->length = 0.25f;
    tweens.push_back(tween);
    categoryEntries.push_back(ce);
    ui.categories.push_back({cat.label, ce.toggle});

    if (cat.factions) {
      const std::vector<const AI::Faction*> factions = MenuFactions(options);
      const float n = static_cast<float>(factions.size());
      // With no factions the formula gives -8, so the width is held at zero.
      const float rowWidth = std::max(0.0f, n * kCategoryWidth + (n - 1.0f) * kGap);
      SceneObject* row = Node("ShipRow", menuRoot, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kBarHeight + kRowGap},
                              {rowWidth, kWeaponHeight});
      for (size_t f = 0; f < factions.size(); ++f) {
        const AI::Faction* faction = factions[f];
        Entry fe = MakeEntry(row, faction->factionName.c_str(), {static_cast<float>(f) * (kCategoryWidth + kGap), 0.0f},
                             {kCategoryWidth, kWeaponHeight}, faction->icon, 54.0f, faction->nameKey, 15.0f, 42.0f,
                             true, faction->factionName);
        // Replaces the default icon colour that MakeEntry has just set.
        fe.icon->colour = faction->colour;
        auto* select = fe.object->AddComponent<AI::UIToggleSelectFaction>();
        select->faction = faction;
        UIToggleMenuItem* item = fe.menuItem;
        // Runs on both changes: the colour follows on and off, but only switching on is reported
        // to the group. The pointers are captured by value because the entry itself is gone after
        // this pass of the loop.
        fe.toggle->onValueChanged.Add([toggles, item](bool on) {
          item->SetColour(on);
          if (on) toggles->SetToggle(item);
        });
        // Faction entries start closed, as the weapon entries do, until their category's tween
        // shows them.
        ColourController::SetCanvas(fe.object->AddComponent<CanvasGroup>(), false);
        tween->objectsToTween.push_back(fe.object);
        ui.weapons.push_back({faction->factionName, fe.toggle});
      }
      continue;
    }
    const float n = static_cast<float>(cat.weapons.size());
    const float rowWidth = n * kCategoryWidth + (n - 1.0f) * kGap;
    SceneObject* row = Node("WeaponRow", menuRoot, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kBarHeight + kRowGap},
                            {rowWidth, kWeaponHeight});
    for (size_t w = 0; w < cat.weapons.size(); ++w) {
      const WeaponMenuEntry& entry = cat.weapons[w];
      // Null means the weapon is not in the game: its toggle is still built, so the row keeps its
      // layout, but it is disabled and the follower below gets no entry for it.
      const Weapons::WeaponTemplate* weapon = FindWeapon(options, entry.weapon);
      Entry we = MakeEntry(row, entry.weapon, {static_cast<float>(w) * (kCategoryWidth + kGap), 0.0f},
                           {kCategoryWidth, kWeaponHeight}, entry.icon, 54.0f, std::string("weapon.") + entry.weapon, 16.0f, 42.0f,
                           weapon != nullptr);
      auto* select = we.object->AddComponent<Weapons::UIToggleSelectWeapon>();
      select->weapon = weapon;
      if (weapon) select->icon = we.icon;
      UIToggleMenuItem* item = we.menuItem;
      we.toggle->onValueChanged.Add([toggles, item](bool on) {
        item->SetColour(on);
        if (on) toggles->SetToggle(item);
      });
      // The tween shows and hides the weapons through a canvas group, so a weapon that is on
      // keeps its colours while its row is closed; they start closed.
      ColourController::SetCanvas(we.object->AddComponent<CanvasGroup>(), false);
      tween->objectsToTween.push_back(we.object);
      ui.weapons.push_back({entry.weapon, we.toggle});
      // Ties a template to its own menu item, its category's toggle object and the tween of its
      // row.
      if (weapon) follower->entries.push_back({weapon, we.menuItem, ce.object, tween});
    }
  }

  // Detonate: a round button on the right edge, shown once a remote charge is placed.
  SceneObject* detonateObject = Node("Detonate", canvasObject, {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, {112.0f, 112.0f});
  Panel(detonateObject, Palette::warning, 56.0f);
  detonateObject->AddComponent<Button>();
  Icon(detonateObject, "detonate", {0.0f, -14.0f}, 50.0f, {1.0f, 1.0f, 1.0f, 1.0f});
  LocalisedLabel(detonateObject, "game.detonate", 16.0f, 14.0f, 24.0f);
  auto* group = detonateObject->AddComponent<CanvasGroup>();
  ColourController::SetCanvas(group, false);
  ui.detonate = detonateObject->AddComponent<UIButtonDetonate>();

  // Aim arrows: drawn over everything, never hit.
  UIArrowAiming* aiming = canvasObject->AddComponent<UIArrowAiming>();
  // The component's own array sets the number of arrows, and each is 10 units larger than the one
  // before: 44, 54, 64 and so on. The slots are filled while the canvas is still inactive.
  for (size_t i = 0; i < aiming->_arrows.size(); ++i) {
    const float size = 44.0f + 10.0f * static_cast<float>(i);
    // Starts off the canvas, 200 units beyond its corner, and in the invisible colour.
    SceneObject* a = Node("AimArrow", canvasObject, {0.0f, 0.0f}, {0.5f, 0.5f}, {-200.0f, -200.0f}, glm::vec2(size));
    Image* img = a->AddComponent<Image>();
    img->sprite = UIIcons::Shared().Get("aim_arrow");
    img->colour = ColourController::InvisibleArrowColour();
    img->raycastTarget = false;
    aiming->_arrows[i] = img;
  }
  ui.arrows = aiming;

  // Keys: Tab or an arrow enters the bar, Escape closes what is open.
  canvasObject->AddComponent<TabKeyToSelectMenuItem>()->onTabSelectMenuItem = categoryEntries.front().focus;
  // Clears three separate states: the menu's toggles, the weapon controller's choice and the
  // interface focus. Leaving one out would keep a weapon armed or an entry focused after the menu
  // has let go of it.
  menuRoot->AddComponent<EscapeKeyTriggerEvent>()->OnEscapeEvent = [toggles] {
    toggles->DisableSelections();
    Weapons::WeaponController::SelectWeapon(nullptr);
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(nullptr);
  };

  canvasObject->SetActive(true);

  // The sub-menu controller wakes after the tweens it drives.
  SceneObject* menuObject = SceneObject::Create("WeaponMenuController");
  // Held inactive so that the first category's tween can be set before the controller wakes.
  menuObject->SetActive(false);
  menuObject->SetLayer(Layers::Interface);
  menuObject->transform().SetParent(&canvasObject->transform(), false);
  Tween::UIWeaponMenu* menu = menuObject->AddComponent<Tween::UIWeaponMenu>();
  ui.menu = menu;
  for (size_t c = 0; c < categoryEntries.size(); ++c) {
    const Entry& ce = categoryEntries[c];
    ScaleTween* tween = tweens[c];
    UIToggleMenuItem* item = ce.menuItem;
    // Attached here and not in the main loop, because the handler needs the menu controller, which
    // is created only after the canvas wakes.
    ce.toggle->onValueChanged.Add([toggles, item, menu, tween](bool on) {
      item->SetColour(on);
      if (on) toggles->SetCategoryToggle(item);
      // Outside the condition on purpose: the controller is told of the tween when its category
      // switches off as well as on.
      menu->ShowWeaponMenu(tween);
    });
  }
  // The hint follows the row: down onto the bar when the row folds, so folding it clears the play.
  UIHintPlacement* placement = hint->AddComponent<UIHintPlacement>();
  placement->hint = hint->GetComponent<RectTransform>();
  placement->label = hintText->sceneObject().GetComponent<RectTransform>();
  placement->menu = menu;
  placement->bottomOpen = hintBottom;
  // 16 + 116 + 8 = 140 units, which is 134 lower than the open position: the row's 122 and its gap
  // of 12.
  placement->bottomFolded = kMenuMargin + kBarHeight + kGap;
  if (options.openFirstCategory && !categoryEntries.empty()) {
    menu->_currentTween = tweens.front();
    // Without notification the handler above does not run, so its work is done by hand: the group
    // and the colour are set below, and the open row is given through _currentTween in place of a
    // ShowWeaponMenu call. A step added to the handler may be needed here too.
    categoryEntries.front().toggle->SetIsOnWithoutNotify(true);
    toggles->SetCategoryToggle(categoryEntries.front().menuItem);
    categoryEntries.front().menuItem->SetColour(true);
  }
  menuObject->SetActive(true);
  return ui;
}

}  // namespace Quillon::UI
