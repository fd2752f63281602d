#pragma once
// The game's two scenes, each built in one place: the main menu and the game. The scene
// controller that switches between them lives on an object kept across loads, with the cover
// it draws during a change.
#include <string>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Quillon::SceneManagement {

struct GameSceneOptions {
  // A player's scenario file to open instead of the first shipped scenario.
  std::string scenarioFile;
};

// Registers "Menu" and "Game" with the engine's scene manager.
void RegisterGameScenes(engine::Engine& engine, GameSceneOptions options);
void BuildMenuScene();
// The menu's canvas: title, buttons, their panels and the version; returns the canvas.
engine::SceneObject* BuildMenuInterface();
void BuildGameScene(const GameSceneOptions& options);
// The SceneController and its transition cover, kept across scene loads. `startIn` is the
// scene the game opens in.
engine::SceneObject* AddSceneController(int startIn);

}  // namespace Quillon::SceneManagement
