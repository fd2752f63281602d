/*
 * Runs the scene change as a small state machine. LoadScene checks the request and sets
 * transitionOut, Update moves transitionValue from 0 to 2, and PerformLoad swaps the scene at the
 * halfway point. If the engine has not activated the scene by then, a routine waits for it and
 * afterwards tells the listeners. Button presses arrive through static events that are subscribed
 * only while the controller is enabled.
 */
#include "game/flow/SceneController.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/audio/AudioController.h"
#include "game/flow/UIButtonExit.h"
#include "game/flow/UIButtonScene.h"

namespace Quillon::SceneManagement {

// These texts are also compared with the engine's active scene name, so the names in menuScene and
// gameScene have to match them.
const char* SceneNameText(SceneName name) {
  switch (name) {
    case SceneName::Menu: return "Menu";
    case SceneName::Game: return "Game";
  }
  // LoadScene takes the empty text as the sign of a value outside the enum and refuses it.
  return "";
}

SceneName SceneController::Active() { return instanceExists() ? instance()->ActiveScene : SceneName::Menu; }

void SceneController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  // A material assigned beforehand is kept.
  if (!transitionMaterial) transitionMaterial = engine::Material::Create("unlit");
}

void SceneController::OnEnable() {
  UIButtonScene::onButtonPressedE.Add(this, &SceneController::LoadScene);
  UI::UIButtonExit::onButtonPressedE.Add(this, &SceneController::ExitApplication);
}

void SceneController::OnDisable() {
  UIButtonScene::onButtonPressedE.RemoveOwner(this);
  UI::UIButtonExit::onButtonPressedE.RemoveOwner(this);
}

void SceneController::Start() {
  // Announces the starting scene, which no load has announced.
  if (onActiveSceneHandlerE.HasListeners()) onActiveSceneHandlerE.Raise(ActiveScene);
}

// A square on the longer side, so a portrait screen is covered too.
void SceneController::SizeCover() {
  if (!transitionImage) return;
  auto* rt = transitionImage->GetComponent<engine::ui::RectTransform>();
  if (!rt) return;
  const engine::ui::RectTransform* parent = rt->parentRect();
  const glm::vec2 screen = parent ? parent->size() : glm::vec2(engine::ui::Screen::width(), engine::ui::Screen::height());
  // For a 1080 by 1920 parent the cover becomes 1920 by 1920.
  const float side = std::max(screen.x, screen.y);
  rt->SetSize({side, side});
}

void SceneController::LoadScene(SceneName sceneName) {
  SizeCover();
  // One change at a time: a request made during either half of the wipe is dropped, not queued.
  if (transitionOut || transitionIn) return;
  const char* name = SceneNameText(sceneName);
  const std::string& engineName = sceneName == SceneName::Game ? gameScene : menuScene;
  // Refused up front: a request the engine cannot carry out would leave ActiveScene naming a
  // scene that never comes.
  if (!*name || !engine::Engine::Get().scenes().HasScene(engineName)) {
    engine::Log::Error("SceneController: no scene to load for {}", static_cast<int>(sceneName));
    return;
  }
  sceneToLoad = sceneName;
  transitionOut = true;
  transitionValue = 0.0f;
  if (transitionImage) transitionImage->sceneObject().SetActive(true);
  ShowTransition();
  // The clip names do not follow the flags: transitionInClip plays as the cover comes on, while
  // transitionOut is set.
  PlayAtCamera(transitionInClip);
  // Raised after the state is set, so listeners already see transitioning() as true and a further
  // LoadScene from one of them is dropped.
  if (onLoadingSceneHandlerE.HasListeners()) onLoadingSceneHandlerE.Raise(sceneName);
}

void SceneController::ExitApplication() { engine::Engine::Get().RequestQuit(); }

void SceneController::Update() {
  if (!transitionOut && !transitionIn) return;
  // Real time: the cover must not stall when the game is slowed.
  transitionValue += engine::Time::unscaledDeltaTime();
  // Going back to exactly 1 keeps a long frame from skipping the swap or the second half: 0.9 plus
  // a 1.5 second frame gives 2.4, which becomes 1, so the scene loads under a full cover and the
  // check for 2 fails this time.
  if (transitionValue > 1.0f && transitionOut) {
    transitionValue = 1.0f;
    ShowTransition();
    PerformLoad();
    // The flags change only after the load, so one of them is set throughout and a request made
    // during PerformLoad is still refused.
    transitionIn = true;
    transitionOut = false;
  }
  if (transitionValue > 2.0f) {
    transitionValue = 2.0f;
    transitionIn = false;
    if (transitionImage) transitionImage->sceneObject().SetActive(false);
  }
  ShowTransition();
}

// 0 to 1 wipes the cover on from the left, 1 to 2 wipes it off to the right.
void SceneController::ShowTransition() {
  if (transitionMaterial) transitionMaterial->SetFloat("_TransitionAmount", transitionValue);
  if (engine::ui::Image* image = transitionImage.get()) {
    image->type = engine::ui::Image::Type::Filled;
    image->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    image->fillFromEnd = transitionValue > 1.0f;
    // The material gets the raw 0 to 2 value, but the image needs a share of its width: 0.25 fills
    // a quarter, and 1.25 fills 2 - 1.25 = 0.75 from the other end.
    image->fillAmount = transitionValue <= 1.0f ? transitionValue : 2.0f - transitionValue;
  }
}

void SceneController::PerformLoad() {
  // Set before the engine call, so Active() already names the new scene while it loads.
  ActiveScene = sceneToLoad;
  engine::Engine& e = engine::Engine::Get();
  e.scenes().LoadScene(sceneToLoad == SceneName::Game ? gameScene : menuScene);
  if (e.scenes().activeSceneName() != SceneNameText(sceneToLoad)) StartRoutine(WaitForActivation(sceneToLoad));
}

engine::Routine SceneController::WaitForActivation(SceneName target) {
  engine::Engine& e = engine::Engine::Get();
  const float started = engine::Time::realtimeSinceStartup();
  while (e.scenes().activeSceneName() != SceneNameText(target)) {
    // Measured in real time, so slowing the game does not stretch the limit.
    if (engine::Time::realtimeSinceStartup() - started > kActivationTimeout) {
      engine::Log::Error("SceneController: {} did not become active within {} s", SceneNameText(target),
                         kActivationTimeout);
      // Giving up ends the routine with neither the active-scene event nor the closing sound.
      co_return;
    }
    co_await engine::NextFrame{};
  }
  ActiveScene = target;
  if (onActiveSceneHandlerE.HasListeners()) onActiveSceneHandlerE.Raise(target);
  // Listeners have run by now, and the camera position for the sound is looked up only at the end
  // of the frame.
  co_await engine::EndOfFrame{};
  PlayAtCamera(transitionOutClip);
}

void SceneController::PlayAtCamera(const std::string& clip) {
  if (clip.empty() || !Audio::AudioController::instanceExists()) return;
  const engine::Camera* cam = engine::Camera::main();
  // Without a main camera the sound plays at the world origin.
  Audio::AudioController::instance()->PlaySound3D(clip, cam ? cam->transform().position() : glm::vec3(0.0f));
}

}  // namespace Quillon::SceneManagement
