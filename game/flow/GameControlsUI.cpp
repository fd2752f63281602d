/*
 * Builds the game screen's own controls in one pass and hands back references to the parts that
 * other code needs. Widgets are placed by hand from a few shared measurements, under three
 * parents: a controls node that fades as a whole, the screen's canvas for what must stay, and a
 * separate canvas for the pause overlay and the settings. Several buttons are made before the
 * object they act on, so their targets are filled in further down. The managers come last, created
 * inactive and switched on once their fields are set.
 */
#include "game/flow/GameControlsUI.h"

#include "engine/codec/FileRead.h"
#include "engine/codec/Png.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Ui.h"
#include "game/content/ScenarioList.h"
#include "game/flow/CreationPanel.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/GameUI.h"
#include "game/weapons/UIWeaponMenu.h"
#include "game/flow/UIButtonScene.h"
#include "game/flow/UIButtonSelectScene.h"
#include "game/flow/UIPauseOverlay.h"
#include "game/flow/SettingsPanel.h"
#include "game/flow/UIReset.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/UIButtonHideElements.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UIHideElements.h"
#include "game/ui/UIMenuItem.h"
#include "game/ui/UIPanelFocus.h"

using namespace engine::ui;
using engine::SceneObject;
using Quillon::Core::ColourController;
using Quillon::Core::Palette;
using namespace Quillon::UI;

namespace {

// Resume on the pause overlay.
class UIButtonResume : public UIButton {
 public:
  // Set only once the pause overlay component exists, which is after this button is built; while
  // it is null a press does no more than the base button does.
  engine::Ref<UIPauseOverlay> pauser;
  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (pauser) pauser->SetPaused(false);
  }
};

// The list's position and its layout component both derive from these, so change a size here
// rather than at one of its uses.
constexpr float kMargin = 16.0f;
constexpr float kButton = 64.0f;
constexpr float kControlsGap = 8.0f;
constexpr float kListWidth = 360.0f;
constexpr float kRowHeight = 72.0f;
constexpr float kPreviewWidth = 112.0f;

// The scenario's picture, rendered after the build (tools/scenariopreview); null without one.
std::shared_ptr<Bitmap> LoadPreview(const std::string& name) {
  const auto path = engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "previews" / (name + ".png");
  // A missing, unreadable or undecodable picture is not an error: each failure returns null and
  // the row is built without a picture.
  auto bytes = engine::codec::ReadFileBytes(path, engine::codec::kMaxMediaFileBytes);
  if (!bytes) return nullptr;
  auto image = engine::codec::PngDecode(engine::codec::ByteSpan(bytes.Value().data(), bytes.Value().size()));
  if (!image.IsOk()) return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = static_cast<int>(image.Value().width);
  bitmap->height = static_cast<int>(image.Value().height);
  bitmap->rgba = std::move(image.Value().rgba);
  return bitmap;
}

// A square icon button with a caption underneath it, along the top left.
template <class B>
B* TopButton(SceneObject* parent, const char* name, int slot, std::string_view icon, const std::string& caption) {
  // Slots step by 72 units: slot 0 starts at x = 16, slot 1 at 88, slot 4 at 304. Two buttons
  // given the same slot would overlap, even under different parents.
  const float x = kMargin + static_cast<float>(slot) * (kButton + kControlsGap);
  // The extra 18 units of height are the caption's strip, so the whole button is 82 tall and the
  // icon is centred a little above its foot.
  SceneObject* o = Node(name, parent, {0.0f, 1.0f}, {0.0f, 1.0f}, {x, -kMargin}, {kButton, kButton + 18.0f});
  Panel(o, ColourController::DefaultColour(), 16.0f);
  o->AddComponent<Button>();
  Icon(o, icon, {0.0f, -8.0f}, 34.0f, ColourController::DefaultIconColour());
  LocalisedLabel(o, caption, 13.0f, 4.0f, 18.0f);
  FocusRing(o, 16.0f);
  return o->AddComponent<B>();
}

}  // namespace

// `selected` may be null or absent from `scenarios`: no row is then highlighted, and GameUI gets a
// null default button.
GameControlsUI BuildGameControls(GameScreenUI& screen, const std::vector<const ScenarioEntry*>& scenarios,
                                 const ScenarioEntry* selected) {
  GameControlsUI out;
  SceneObject* canvas = screen.canvas.get();

  // Everything the hide button fades: the weapon menu, the hint and these controls.
  SceneObject* controls = Node("GameControls", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  controls->GetComponent<RectTransform>()->Stretch();
  auto* controlsGroup = controls->AddComponent<CanvasGroup>();

  auto* menu = TopButton<Quillon::SceneManagement::UIButtonScene>(controls, "MenuButton", 0, "back", "game.menu");
  menu->sceneName = Quillon::SceneManagement::SceneName::Menu;
  out.menuButton = &menu->sceneObject();
  auto* scenariosToggle = TopButton<UIButtonPanel>(controls, "ScenariosButton", 1, "planet", "game.scenarios");
  out.scenariosButton = &scenariosToggle->sceneObject();
  out.resetButton = &TopButton<UIButtonReset>(controls, "ResetButton", 2, "reset", "game.reset")->sceneObject();
  controls->AddComponent<UIReset>();
  auto* settingsToggle = TopButton<UIButtonPanel>(controls, "GameSettingsButton", 3, "settings", "game.settings");
  // The panel this opens is not built yet; it is assigned once the settings screen exists.
  settingsToggle->action = UIButtonPanel::Action::Open;
  out.settingsButton = &settingsToggle->sceneObject();

  // The scenario list drops down under the buttons.
  const float listHeight = static_cast<float>(scenarios.size()) * (kRowHeight + kControlsGap) + kControlsGap;
  // The top edge lies 16 + 64 + 18 + 8 = 106 units below the canvas top, clear of the captions.
  // Three scenarios make it 3 * 80 + 8 = 248 tall.
  SceneObject* list = Node("ScenarioList", controls, {0.0f, 1.0f}, {0.0f, 1.0f},
                           {kMargin, -(kMargin + kButton + 18.0f + kControlsGap)}, {kListWidth, listHeight});
  Panel(list, Palette::backdrop, 18.0f);
  out.scenarioList = list;
  scenariosToggle->panel = list;
  SceneObject* selectedButton = nullptr;
  std::vector<engine::Ref<RectTransform>> rows;
  for (size_t i = 0; i < scenarios.size(); ++i) {
    const ScenarioEntry* s = scenarios[i];
    // Not the scenario's own name: its live copy is called that.
    const std::string rowName = "Select " + s->data.name;
    // Row 0 sits 8 units below the list's top, row 1 at 88, row 2 at 168; each is 344 wide,
    // leaving 8 on both sides.
    SceneObject* row = Node(rowName.c_str(), list, {0.0f, 1.0f}, {0.0f, 1.0f},
                            {kControlsGap, -(kControlsGap + static_cast<float>(i) * (kRowHeight + kControlsGap))}, {kListWidth - 2.0f * kControlsGap, kRowHeight});
    rows.push_back(row->GetComponent<RectTransform>());
    // Compared by address, so `selected` must point to the same entry as the list does, not to a
    // copy of it.
    Panel(row, s == selected ? ColourController::SelectedColour() : ColourController::DefaultColour(), 12.0f);
    row->AddComponent<Button>();
    if (auto preview = LoadPreview(s->data.name)) {
      SceneObject* picture = Node("Preview", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {6.0f, 0.0f},
                                  {kPreviewWidth, kRowHeight - 12.0f});
      auto* raw = picture->AddComponent<RawImage>();
      raw->texture = std::move(preview);
      raw->cornerRadius = 8.0f;
      // Keeps the picture from taking the pointer, so a press on it reaches the row's button.
      raw->raycastTarget = false;
    }
    // Shipped scenarios have their names translated; a scenario file of the player's shows its own title.
    const std::string key = "scenario." + s->data.name;
    Text* t = Quillon::Localisation::HasLocalisedKey(key) ? LocalisedLabel(row, key, 20.0f, 0.0f, kRowHeight)
                                                 : Label(row, s->title, 20.0f, 0.0f, kRowHeight);
    auto* textRect = t->sceneObject().GetComponent<RectTransform>();
    // The negative width is an inset from the row: 344 - 136 = 208 units, moved 60 to the right to
    // clear the picture. It applies without a picture too, so titles line up.
    textRect->sizeDelta = {-(kPreviewWidth + 24.0f), kRowHeight};
    textRect->anchoredPosition.x = (kPreviewWidth + 8.0f) / 2.0f;
    auto* b = row->AddComponent<UIButtonSelectScene>();
    // Points into the entry itself, so the scenario entries must outlive these buttons.
    b->scene = &s->tmpl;
    out.scenarioButtons.push_back(b);
    if (s == selected) selectedButton = row;
  }
  auto* listLayout = list->AddComponent<UIScenarioList>();
  listLayout->rows = std::move(rows);
  listLayout->rowSize = {kListWidth - 2.0f * kControlsGap, kRowHeight};
  listLayout->gap = kControlsGap;
  // Must equal the offset the list was placed at above, 106 units.
  listLayout->top = kMargin + kButton + 18.0f + kControlsGap;
  listLayout->bottomMargin = kMargin;
  list->SetActive(false);

  // The creation set: the planet creator's tools along the bottom.
  CreationPanelUI creation = BuildCreationPanel(controls);
  // The creation panel hangs from the controls node, so it fades with that node's group.
  out.creationPanel = creation.root;
  out.creation = creation;
  // Once a drawing is played, the weapons come back to break it.
  if (auto* panel = creation.panel.get()) panel->afterPlay = {screen.menuRoot, screen.hint};

  // The creator's help over the controls, on the first visit.
  BuildCreatorHelp(canvas);

  // The hide button stays when everything else fades.
  auto* hideButton = TopButton<UIButtonHideElements>(canvas, "HideButton", 4, "eye", "game.hide");
  out.hideButton = &hideButton->sceneObject();
  auto* hideGroup = hideButton->sceneObject().AddComponent<CanvasGroup>();

  // The pause overlay and the settings screen share a canvas over every panel of the game
  // screen (the alliances, the piloting display), under the cover only.
  SceneObject* modalCanvas = MakeCanvas("SettingsUI", 30);
  SceneObject* pause = Node("PauseOverlay", modalCanvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  pause->GetComponent<RectTransform>()->Stretch();
  Panel(pause, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), 0.0f);
  SceneObject* box = Node("PausePanel", pause, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 322.0f});
  Panel(box, Palette::modalPanel, 24.0f);
  LocalisedLabel(Node("Title", box, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {360.0f, 48.0f}), "pause.title", 30.0f, 0.0f, 48.0f);
  // `y` is measured from the box's foot. Buttons 56 tall at 24, 96 and 168 leave gaps of 16, and
  // the top one ends at 224, below the title, which starts at 258 in the 322-unit box.
  auto pauseButton = [&](const char* name, const char* caption, float y) {
    SceneObject* b = Node(name, box, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, y}, {260.0f, 56.0f});
    Panel(b, ColourController::DefaultColour(), 18.0f);
    b->AddComponent<Button>();
    LocalisedLabel(b, caption, 22.0f, 0.0f, 56.0f);
    FocusRing(b, 18.0f);
    return b;
  };
  auto* resume = pauseButton("ResumeButton", "pause.resume", 168.0f)->AddComponent<UIButtonResume>();
  auto* pauseSettings = pauseButton("PauseSettingsButton", "pause.settings", 96.0f)->AddComponent<UIButtonPanel>();
  pauseSettings->action = UIButtonPanel::Action::Open;
  pause->AddComponent<UIPanelFocus>()->firstSelected = resume->sceneObject().GetComponent<Button>();
  auto* toMenu = pauseButton("PauseMenuButton", "pause.mainMenu", 24.0f)->AddComponent<Quillon::SceneManagement::UIButtonScene>();
  toMenu->sceneName = Quillon::SceneManagement::SceneName::Menu;
  pause->SetActive(false);

  // The settings screen, the same as the menu's, over the pause overlay.
  SettingsScreen settings = BuildSettingsScreen(*modalCanvas);
  // Both settings buttons open this one panel, from the top row and from the pause overlay.
  settingsToggle->panel = settings.panel;
  pauseSettings->panel = settings.panel;
  out.settingsPanel = settings.panel;

  // Lives on the canvas rather than on the overlay, which starts inactive.
  auto* pauser = canvas->AddComponent<UIPauseOverlay>();
  pauser->overlay = pause;
  pauser->panels = {settings.gridPanel, settings.languagePanel, settings.panel, list};
  // The scenario list is left out here, unlike in the set above.
  pauser->timeStoppingPanels = {settings.panel};
  resume->pauser = pauser;
  out.pauseOverlay = pause;

  SceneObject* managers = SceneObject::Create("GameUIManagers");
  // Held inactive while the fields are filled, so the managers do not start up half wired.
  managers->SetActive(false);
  auto* hide = managers->AddComponent<UIHideElements>();
  hide->_objectsToFade = {controlsGroup};
  for (const engine::Ref<SceneObject>& faded : {screen.menuRoot, screen.hint})
    if (SceneObject* o = faded.get()) {
      auto* g = o->GetComponent<CanvasGroup>();
      // The weapon menu and hint lie outside the controls node and need groups of their own. An
      // existing group is reused, so an object never gets a second one.
      hide->_objectsToFade.push_back(g ? g : o->AddComponent<CanvasGroup>());
    }
  hide->_uiHideButton = hideGroup;
  // TopButton returns only the behaviour, so the caption is looked up among the button's children.
  hide->_uiHideLabel = hideButton->sceneObject().GetComponentInChildren<Text>();
  hideButton->_uiHideElements = hide;
  out.hide = hide;

  auto* gameUI = managers->AddComponent<GameUI>();
  gameUI->destructionUI = {screen.menuRoot, screen.hint};
  gameUI->creationUI.push_back(creation.root);
  gameUI->defaultSelectedScene = selectedButton;
  out.gameUI = gameUI;
  managers->SetActive(true);
  return out;
}
