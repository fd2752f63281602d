#include "game/flow/ShipIndicators.h"
#include "game/flow/UIPopulateAlliances.h"
#include "game/flow/UIShipIndicators.h"
#include "game/flow/GameScenes.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Ui.h"
#include "game/ai/NavigationGrid.h"
#include "game/ai/ShipContent.h"
#include "game/ai/PathScanner.h"
#include "game/content/Planets.h"
#include "game/content/ScenarioList.h"
#include "game/creation/BrushOutline.h"
#include "game/creation/CreationContent.h"
#include "game/creation/CreationController.h"
#include "game/creation/ScreenshotCamera.h"
#include "game/flow/ExtrasPanel.h"
#include "game/flow/GameControlsUI.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GameScreenSetup.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/JoystickUI.h"
#include "game/flow/SceneController.h"
#include "game/flow/SettingsPanel.h"
#include "game/flow/UIButtonExit.h"
#include "game/flow/UIButtonScene.h"
#include "game/machineworld/MachineworldGenerator.h"
#include "game/weapons/FieldWeaponContent.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Layers.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/PlayArea.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UISelectMenuItemOnEnable.h"
#include "game/ui/UIVersion.h"
#include "game/voxel/CollisionController.h"

namespace Quillon::SceneManagement {

using engine::SceneObject;
using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using UI::AddInterfaceBasics;
using UI::Label;
using UI::LocalisedLabel;
using UI::MakeCanvas;
using UI::Node;
using UI::Panel;

namespace {

constexpr glm::vec4 kSpace{0.015f, 0.017f, 0.045f, 1.0f};

SceneObject* AddMainCamera(float size) {
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(0.0f, 0.0f, -100.0f));
  cam->AddComponent<engine::Camera>()->orthographicSize = size;
  cam->AddComponent<engine::AudioListener>();
  return cam;
}

// A wide menu button: icon, caption, focus ring, and the behaviour `B`.
template <class B>
B* MenuButton(SceneObject* parent, const char* name, float y, std::string_view icon, const std::string& caption) {
  SceneObject* o = Node(name, parent, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, y}, {320.0f, 64.0f});
  Panel(o, ColourController::DefaultColour(), 20.0f);
  o->AddComponent<Button>();
  UI::Icon(o, icon, {-120.0f, -14.0f}, 36.0f, ColourController::DefaultIconColour());
  Text* t = LocalisedLabel(o, caption, 26.0f, 0.0f, 64.0f);
  t->sceneObject().GetComponent<RectTransform>()->sizeDelta = {-40.0f, 64.0f};
  UI::FocusRing(o, 20.0f);
  return o->AddComponent<B>();
}

// Quitting is the platform's business on phones: there is no Exit there.
bool PlatformAllowsQuit() {
  const char* platform = SDL_GetPlatform();
  return std::strcmp(platform, "iOS") != 0 && std::strcmp(platform, "Android") != 0;
}

const ScenarioEntry* OpeningScenario(const GameSceneOptions& options) {
  if (!options.scenarioFile.empty())
    if (const ScenarioEntry* e = AddScenarioFile(options.scenarioFile)) return e;
  const auto& shipped = ShippedScenarios();
  return shipped.empty() ? nullptr : &shipped.front();
}

}  // namespace

void RegisterGameScenes(engine::Engine& engine, GameSceneOptions options) {
  engine.scenes().RegisterScene("Menu", [](engine::Scene&) { BuildMenuScene(); });
  engine.scenes().RegisterScene("Game", [options](engine::Scene&) { BuildGameScene(options); });
}

SceneObject* AddSceneController(int startIn) {
  SceneObject* root = MakeCanvas("SceneTransition", 1000);
  root->DontDestroyOnLoad();
  SceneObject* cover = Node("TransitionCover", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1280.0f, 1280.0f});
  // Its rectangle is the cover; the scene controller draws it with the transition shader.
  Image* image = cover->AddComponent<Image>();
  image->SetEnabled(false);
  cover->SetActive(false);
  auto* controller = root->AddComponent<SceneController>();
  controller->transitionImage = image;
  controller->ActiveScene = static_cast<SceneName>(startIn);
  return root;
}

SceneObject* BuildMenuInterface() {
  SceneObject* canvas = MakeCanvas("MenuUI", 10);
  canvas->SetActive(false);
  // One centred column, so the title never runs into the buttons on a small screen.
  SceneObject* column = Node("MenuColumn", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 420.0f});
  SceneObject* title = Node("Title", column, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {640.0f, 96.0f});
  Text* titleText = Label(title, "VOIDCARVER", 84.0f, 0.0f, 96.0f);
  titleText->minSize = 48.0f;
  SceneObject* tagline = Node("Tagline", column, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -96.0f}, {640.0f, 32.0f});
  LocalisedLabel(tagline, "menu.tagline", 22.0f, 0.0f, 32.0f)->colour = Palette::defaultIcon;

  auto* play = MenuButton<UIButtonScene>(column, "PlayButton", -172.0f, "play", "menu.play");
  play->sceneName = SceneName::Game;
  play->sceneObject().AddComponent<UISelectMenuItemOnEnable>();
  auto* settings = MenuButton<UI::UIButtonPanel>(column, "SettingsButton", -244.0f, "settings", "menu.settings");
  auto* extras = MenuButton<UI::UIButtonPanel>(column, "ExtrasButton", -316.0f, "star", "menu.extras");
  if (PlatformAllowsQuit()) MenuButton<UI::UIButtonExit>(column, "ExitButton", -388.0f, "exit", "menu.exit");
  // Panels after every button, so they draw over the column.
  settings->panel = UI::BuildSettingsPanel(*canvas);
  extras->panel = UI::BuildExtrasPanel(*canvas);
  // Over the buttons it stands in for, under the title: centred on the screen it cut the title in two.
  extras->panel->GetComponent<RectTransform>()->anchoredPosition.y = 420.0f * 0.5f - (172.0f + 388.0f) * 0.5f;

  SceneObject* version = Node("Version", canvas, {1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, 12.0f}, {300.0f, 28.0f});
  Text* v = Label(version, "", 16.0f, 0.0f, 28.0f);
  v->alignment = engine::HorizontalAlign::Right;
  v->colour = Palette::disabledIcon;
  v->sceneObject().AddComponent<UI::Menu::UIVersion>();
  canvas->SetActive(true);
  return canvas;
}

void BuildMenuScene() {
  SceneObject::Create("ObjectPoolManager")->AddComponent<Utilities::ObjectPoolManager>();
  UI::AddPlatformServiceManagers();
  constexpr float kMenuView = 70.0f;
  SceneObject* cam = AddMainCamera(kMenuView);
  cam->GetComponent<engine::Camera>()->backgroundColour = kSpace;
  // No camera rig here: the background is sized and fed once.
  AddSpaceBackground(*cam)->transform().SetLocalScale(glm::vec3(kMenuView));
  engine::Shader::SetGlobalVector("_MoveAmount", glm::vec4(cam->transform().position(), 0.0f));
  engine::Shader::SetGlobalFloat("_ZoomScale", kMenuView);
  AddInterfaceBasics();

  // A planet turning slowly behind the title.
  Planets::BodyDesc planet;
  planet.name = "MenuPlanet";
  const std::string folder = Planets::GeneratedPlanetFolder() + "/";
  planet.mapPath = folder + "rocky_256_map.png";
  planet.colourPath = folder + "rocky_256_colour.png";
  planet.cracksPath = folder + "rocky_256_cracks.png";
  planet.position = {0.0f, -62.0f};
  planet.scale = 0.4f;
  planet.angularVelocity = 4.0f;
  Planets::CreateBody(planet);

  BuildMenuInterface();
}

void BuildGameScene(const GameSceneOptions& options) {
  // Managers the others rely on from their first frame come first.
  SceneObject::Create("ObjectPoolManager")->AddComponent<Utilities::ObjectPoolManager>();
  SceneObject::Create("CollisionController")->AddComponent<CollisionController>();
  // The play area's border lives with the game scene; each scenario sets its scale.
  engine::Instantiate(PlayAreaContent::BorderTemplate());
  SceneObject* cam = AddMainCamera(60.0f);
  AddGameScreenManagers(*cam);
  // A machine world's generator answers hits with this beam.
  if (const Weapons::FieldWeaponContent* field = Weapons::FieldWeapons()) RegisterGeneratorBeam(field->machineworldBeam);
  // The navigation grid covers the play area; the planets and obstacles block it.
  AI::SetUpNavigation(engine::Engine::Get(), {PlayArea::kRadius, 2.0f,
                                              Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece) |
                                                  Layers::Mask(Layers::Obstacle)});
  SceneObject::Create("PathScanner")->AddComponent<PathScanner>();
  AI::AddShipManagers();
  AddInterfaceBasics();

  UI::GameScreenUI screen = UI::BuildGameScreenUI();
  const ScenarioEntry* opening = OpeningScenario(options);
  std::vector<const ScenarioEntry*> list;
  for (const ScenarioEntry& e : ShippedScenarios()) list.push_back(&e);
  if (opening && std::find(list.begin(), list.end(), opening) == list.end()) list.insert(list.begin(), opening);
  GameControlsUI controls = BuildGameControls(screen, list, opening);

  // The planet creator waits for a creation scenario; the ring shows its brush.
  auto* creator = SceneObject::Create("CreationController")->AddComponent<CreationController>();
  creator->customPlanet = &Creation::PaintPlanetTemplate();
  creator->spawner = &Creation::CustomPlanetSpawnerTemplate();
  creator->_paintTextureColour = controls.creation.swatch;
  // The slots' previews: the drawing alone, on its own layer.
  ScreenshotCamera::Create(Layers::Mask(Layers::Voxel));
  SceneObject* outline = SceneObject::Create("BrushOutline");
  auto* ring = outline->AddComponent<engine::LineRenderer>();
  ring->loop = true;
  ring->SetColour(engine::Colour{1.0f, 1.0f, 1.0f, 0.8f});
  ring->sortingOrder = 30;
  outline->AddComponent<BrushOutline>();
  BuildJoystickUI(screen, controls);

  UI::AddPlatformServiceManagers();
  UI::BuildReviewDialog(*MakeCanvas("ReviewUI", 40));
  // Under the game's controls, so a ship behind a button never covers it.
  UI::BuildShipIndicatorLayer(*MakeCanvas("ShipIndicatorUI", 2));
  UI::BuildAlliancePanel(*MakeCanvas("AllianceUI", 12));
  UI::BuildPilotDisplay(*MakeCanvas("PilotUI", 13));
  auto* controller = SceneObject::Create("GameSceneController")->AddComponent<GameSceneController>();
  controller->defaultScene = opening ? &opening->tmpl : nullptr;
}

}  // namespace Quillon::SceneManagement
