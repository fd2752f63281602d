#pragma once
// Switches between the menu and the game behind a full-screen cover: "_TransitionAmount" runs
// from 0 to 2 over about two seconds of real time, the scene being replaced at 1. It tells
// the game when a load begins and when the new scene is active, and quits on request.
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Material;
}

namespace Quillon::SceneManagement {

enum class SceneName { Menu = 0, Game = 1 };
// "Menu" or "Game"; empty for a value outside the enum.
const char* SceneNameText(SceneName name);

class SceneController : public Utilities::Singleton<SceneController> {
 public:
  using ActiveSceneHandler = void(SceneName);
  using LoadingSceneHandler = void(SceneName);

  // A load that has not become the engine's active scene by then is given up, and logged.
  static constexpr float kActivationTimeout = 10.0f;

  std::string menuScene = "Menu";
  std::string gameScene = "Game";
  engine::Ref<engine::ui::Image> transitionImage;
  std::string transitionOutClip = "transition_out";
  std::string transitionInClip = "transition_in";

  SceneName ActiveScene = SceneName::Menu;
  SceneName sceneToLoad = SceneName::Menu;
  bool transitionIn = false;
  bool transitionOut = false;
  float transitionValue = 0.0f;
  // Carries "_TransitionAmount" for whatever draws the cover.
  std::shared_ptr<engine::Material> transitionMaterial;

  static inline engine::Event<SceneName> onActiveSceneHandlerE;
  static inline engine::Event<SceneName> onLoadingSceneHandlerE;

  // The scene the registered controller is in; Menu when there is none.
  static SceneName Active();

  void LoadScene(SceneName sceneName);
  void ExitApplication();
  bool transitioning() const { return transitionIn || transitionOut; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void PerformLoad();
  void SizeCover();
  void ShowTransition();
  engine::Routine WaitForActivation(SceneName target);
  void PlayAtCamera(const std::string& clip);
};

}  // namespace Quillon::SceneManagement
