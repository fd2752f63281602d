#include "game/flow/SceneController.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/audio/AudioController.h"
#include "game/flow/UIButtonExit.h"
#include "game/flow/UIButtonScene.h"

namespace Quillon::SceneManagement {

const char* SceneNameText(SceneName name) {
  switch (name) {
    case SceneName::Menu: return "Menu";
    case SceneName::Game: return "Game";
  }
  return "";
}

SceneName SceneController::Active() { return instanceExists() ? instance()->ActiveScene : SceneName::Menu; }

void SceneController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  if (!transitionMaterial) {
    transitionMaterial = engine::Material::Create("transition");
    transitionMaterial->SetColour("_Colour", glm::vec4(0.01f, 0.012f, 0.03f, 1.0f));
    transitionMaterial->SetColour("_RimColour", glm::vec4(0.35f, 0.62f, 1.0f, 1.0f));
  }
  if (engine::RenderSystem* render = engine::Engine::Get().GetSystem<engine::RenderSystem>())
    coverPass_ = render->AddOverlayPass(kCoverOrder, [this](engine::OverlayContext& ctx) { DrawCover(ctx); });
}

void SceneController::OnDestroy() {
  if (coverPass_ >= 0)
    if (engine::RenderSystem* render = engine::Engine::Get().GetSystem<engine::RenderSystem>())
      render->RemoveOverlayPass(coverPass_);
  Singleton::OnDestroy();
}

void SceneController::DrawCover(engine::OverlayContext& ctx) {
  engine::ui::Image* image = transitionImage.get();
  if (!transitioning() || !image || !image->sceneObject().activeInHierarchy() || !transitionMaterial) return;
  const auto* rt = image->GetComponent<engine::ui::RectTransform>();
  const engine::ui::Rect r = rt->rect();
  const glm::vec2 a = rt->LocalToScreenPoint(r.min), b = rt->LocalToScreenPoint(r.max);
  transitionMaterial->SetVector("_ScreenSize", glm::vec4(b - a, b - a));
  engine::Vertex* v = ctx.list().AddQuads(transitionMaterial.get(), nullptr, 1, 0, 0.0f);
  const glm::vec4 white(1.0f);
  v[0] = {glm::vec3(a.x, a.y, 0.0f), {0, 0}, white};
  v[1] = {glm::vec3(b.x, a.y, 0.0f), {1, 0}, white};
  v[2] = {glm::vec3(b.x, b.y, 0.0f), {1, 1}, white};
  v[3] = {glm::vec3(a.x, b.y, 0.0f), {0, 1}, white};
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
  if (onActiveSceneHandlerE.HasListeners()) onActiveSceneHandlerE.Raise(ActiveScene);
}

// A square on the longer side, so a portrait screen is covered too.
void SceneController::SizeCover() {
  if (!transitionImage) return;
  auto* rt = transitionImage->GetComponent<engine::ui::RectTransform>();
  if (!rt) return;
  const engine::ui::RectTransform* parent = rt->parentRect();
  const glm::vec2 screen = parent ? parent->size() : glm::vec2(engine::ui::Screen::width(), engine::ui::Screen::height());
  const float side = std::max(screen.x, screen.y);
  rt->SetSize({side, side});
}

void SceneController::LoadScene(SceneName sceneName) {
  SizeCover();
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
  PlayAtCamera(transitionInClip);
  if (onLoadingSceneHandlerE.HasListeners()) onLoadingSceneHandlerE.Raise(sceneName);
}

void SceneController::ExitApplication() { engine::Engine::Get().RequestQuit(); }

void SceneController::Update() {
  if (!transitionOut && !transitionIn) return;
  // Real time: the cover must not stall when the game is slowed.
  transitionValue += engine::Time::unscaledDeltaTime();
  if (transitionValue > 1.0f && transitionOut) {
    transitionValue = 1.0f;
    ShowTransition();
    PerformLoad();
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

void SceneController::ShowTransition() {
  if (transitionMaterial) transitionMaterial->SetFloat("_TransitionAmount", transitionValue);
}

void SceneController::PerformLoad() {
  ActiveScene = sceneToLoad;
  engine::Engine& e = engine::Engine::Get();
  e.scenes().LoadScene(sceneToLoad == SceneName::Game ? gameScene : menuScene);
  if (e.scenes().activeSceneName() != SceneNameText(sceneToLoad)) StartRoutine(WaitForActivation(sceneToLoad));
}

engine::Routine SceneController::WaitForActivation(SceneName target) {
  engine::Engine& e = engine::Engine::Get();
  const float started = engine::Time::realtimeSinceStartup();
  while (e.scenes().activeSceneName() != SceneNameText(target)) {
    if (engine::Time::realtimeSinceStartup() - started > kActivationTimeout) {
      engine::Log::Error("SceneController: {} did not become active within {} s", SceneNameText(target),
                         kActivationTimeout);
      co_return;
    }
    co_await engine::NextFrame{};
  }
  ActiveScene = target;
  if (onActiveSceneHandlerE.HasListeners()) onActiveSceneHandlerE.Raise(target);
  co_await engine::EndOfFrame{};
  PlayAtCamera(transitionOutClip);
}

void SceneController::PlayAtCamera(const std::string& clip) {
  if (clip.empty()) return;
  const engine::Camera* cam = engine::Camera::main();
  Audio::AudioController::RequestSound3D(clip, cam ? cam->transform().position() : glm::vec3(0.0f));
}

}  // namespace Quillon::SceneManagement
