#include "game/flow/GameControlsUI.h"

#include "engine/ui/Ui.h"
#include "game/content/ScenarioList.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/GameUI.h"
#include "game/weapons/UIWeaponMenu.h"
#include "game/flow/UIButtonScene.h"
#include "game/flow/UIButtonSelectScene.h"
#include "game/flow/UIReset.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIButtonHideElements.h"
#include "game/ui/UIHideElements.h"
#include "game/ui/UIMenuItem.h"

using namespace engine::ui;
using engine::SceneObject;
using Quillon::Core::ColourController;
using Quillon::Core::Palette;
using namespace Quillon::UI;

namespace {

constexpr float kMargin = 16.0f;
constexpr float kButton = 64.0f;
constexpr float kGap = 8.0f;
constexpr float kListWidth = 300.0f;
constexpr float kRowHeight = 56.0f;

// A square icon button with a caption underneath it, along the top left.
template <class B>
B* TopButton(SceneObject* parent, const char* name, int slot, std::string_view icon, const std::string& caption) {
  const float x = kMargin + static_cast<float>(slot) * (kButton + kGap);
  SceneObject* o = Node(name, parent, {0.0f, 1.0f}, {0.0f, 1.0f}, {x, -kMargin}, {kButton, kButton + 18.0f});
  Panel(o, ColourController::DefaultColour(), 16.0f);
  o->AddComponent<Button>();
  Icon(o, icon, {0.0f, -8.0f}, 34.0f, ColourController::DefaultIconColour());
  Label(o, caption, 13.0f, 4.0f, 18.0f);
  FocusRing(o, 16.0f);
  return o->AddComponent<B>();
}

// Opens and closes a panel; the panel starts closed.
class UIButtonTogglePanel : public UIButton {
 public:
  engine::Ref<SceneObject> panel;
  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (panel) panel->SetActive(!panel->activeSelf());
  }
};

}  // namespace

GameControlsUI BuildGameControls(GameScreenUI& screen, const std::vector<const ScenarioEntry*>& scenarios,
                                 const ScenarioEntry* selected) {
  GameControlsUI out;
  SceneObject* canvas = screen.canvas.get();

  // Everything the hide button fades: the weapon menu, the hint and these controls.
  SceneObject* controls = Node("GameControls", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  controls->GetComponent<RectTransform>()->Stretch();
  auto* controlsGroup = controls->AddComponent<CanvasGroup>();

  auto* menu = TopButton<Quillon::SceneManagement::UIButtonScene>(controls, "MenuButton", 0, "back", "Menu");
  menu->sceneName = Quillon::SceneManagement::SceneName::Menu;
  out.menuButton = &menu->sceneObject();
  auto* scenariosToggle = TopButton<UIButtonTogglePanel>(controls, "ScenariosButton", 1, "planet", "Scenarios");
  out.scenariosButton = &scenariosToggle->sceneObject();
  out.resetButton = &TopButton<UIButtonReset>(controls, "ResetButton", 2, "reset", "Reset")->sceneObject();
  controls->AddComponent<UIReset>();

  // The scenario list drops down under the buttons.
  const float listHeight = static_cast<float>(scenarios.size()) * (kRowHeight + kGap) + kGap;
  SceneObject* list = Node("ScenarioList", controls, {0.0f, 1.0f}, {0.0f, 1.0f},
                           {kMargin, -(kMargin + kButton + 18.0f + kGap)}, {kListWidth, listHeight});
  Panel(list, Palette::backdrop, 18.0f);
  out.scenarioList = list;
  scenariosToggle->panel = list;
  SceneObject* selectedButton = nullptr;
  for (size_t i = 0; i < scenarios.size(); ++i) {
    const ScenarioEntry* s = scenarios[i];
    SceneObject* row = Node(s->data.name.c_str(), list, {0.0f, 1.0f}, {0.0f, 1.0f},
                            {kGap, -(kGap + static_cast<float>(i) * (kRowHeight + kGap))}, {kListWidth - 2.0f * kGap, kRowHeight});
    Panel(row, s == selected ? ColourController::SelectedColour() : ColourController::DefaultColour(), 12.0f);
    row->AddComponent<Button>();
    Text* t = Label(row, s->title, 20.0f, 0.0f, kRowHeight);
    t->sceneObject().GetComponent<RectTransform>()->sizeDelta = {-16.0f, kRowHeight};
    auto* b = row->AddComponent<UIButtonSelectScene>();
    b->scene = &s->tmpl;
    out.scenarioButtons.push_back(b);
    if (s == selected) selectedButton = row;
  }
  list->SetActive(false);

  // The creation set: the planet creator's tools go in this panel.
  SceneObject* creation = Node("CreationTools", controls, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kMargin}, {520.0f, 120.0f});
  Panel(creation, Palette::backdrop, 24.0f);
  Label(creation, "Planet Creator", 26.0f, 64.0f, 40.0f);
  Label(creation, "Pick a scenario from the list to play", 17.0f, 22.0f, 28.0f)->colour = Palette::disabledIcon;
  out.creationPanel = creation;

  // The hide button stays when everything else fades.
  auto* hideButton = TopButton<UIButtonHideElements>(canvas, "HideButton", 3, "eye", "Hide");
  out.hideButton = &hideButton->sceneObject();
  auto* hideGroup = hideButton->sceneObject().AddComponent<CanvasGroup>();

  SceneObject* managers = SceneObject::Create("GameUIManagers");
  managers->SetActive(false);
  auto* hide = managers->AddComponent<UIHideElements>();
  hide->_objectsToFade = {controlsGroup};
  if (screen.menu) {
    SceneObject& menuRoot = screen.menu->sceneObject();
    auto* g = menuRoot.GetComponent<CanvasGroup>();
    hide->_objectsToFade.push_back(g ? g : menuRoot.AddComponent<CanvasGroup>());
  }
  hide->_uiHideButton = hideGroup;
  hideButton->_uiHideElements = hide;
  out.hide = hide;

  auto* gameUI = managers->AddComponent<GameUI>();
  if (screen.menu) gameUI->destructionUI.push_back(&screen.menu->sceneObject());
  gameUI->creationUI.push_back(creation);
  gameUI->defaultSelectedScene = selectedButton;
  out.gameUI = gameUI;
  managers->SetActive(true);
  return out;
}
