/*
 * Assembles the persistent "Audio" object and connects it to the game's static events. Scene
 * events pass through MusicSceneLink to the MusicController, and presses of the sound button pass
 * through SoundSwitchLink to the AudioController. Both links look up their controller on their own
 * object when an event arrives, and ignore the event if there is none.
 */
#include "game/flow/AudioHookup.h"

#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioLibrary.h"
#include "game/flow/SceneController.h"
#include "game/ui/UIButtonAudio.h"
#include "game/ui/UIButtonSound.h"

namespace Quillon::Audio {

engine::SceneObject* InstallAudio(engine::Engine& engine, bool silent) {
  // An audio system already on the engine is kept, and `silent` then has no effect. A null device
  // pointer selects the default output.
  if (!engine.GetSystem<engine::AudioSystem>())
    engine.AddSystem(std::make_unique<engine::AudioSystem>(silent ? engine::AudioDevice::OpenNull() : nullptr));
  engine::SceneObject* audio = engine::SceneObject::Create("Audio");
  audio->DontDestroyOnLoad();
  audio->AddComponent<AudioLibrary>();
  audio->AddComponent<AudioController>();
  audio->AddComponent<UI::UIButtonSound>();
  auto* music = audio->AddComponent<MusicController>();
  MusicPlayLists lists = ShippedMusicPlayLists();
  music->_mainMenuMusics = std::move(lists.menu);
  music->_gameMusics = std::move(lists.game);
  audio->AddComponent<MusicSceneLink>();
  audio->AddComponent<SoundSwitchLink>();
  return audio;
}

namespace {
MusicScene ToMusicScene(SceneManagement::SceneName name) {
  switch (name) {
    case SceneManagement::SceneName::Menu: return MusicScene::Menu;
    case SceneManagement::SceneName::Game: return MusicScene::Game;
  }
  // Reached by a scene name that is neither Menu nor Game, so the music controller still hears of
  // the change.
  return MusicScene::Other;
}
}  // namespace

void MusicSceneLink::OnEnable() {
  using SceneManagement::SceneController;
  // The handlers capture `this` in events that outlive the object; passing `this` as owner lets
  // OnDisable remove exactly these.
  SceneController::onLoadingSceneHandlerE.Add(
      [this](SceneManagement::SceneName name) {
        if (auto* m = GetComponent<MusicController>()) m->OnSceneLoading(ToMusicScene(name));
      },
      this);
  SceneController::onActiveSceneHandlerE.Add(
      [this](SceneManagement::SceneName name) {
        if (auto* m = GetComponent<MusicController>()) m->OnSceneLoaded(ToMusicScene(name));
      },
      this);
}

void MusicSceneLink::OnDisable() {
  SceneManagement::SceneController::onLoadingSceneHandlerE.RemoveOwner(this);
  SceneManagement::SceneController::onActiveSceneHandlerE.RemoveOwner(this);
}

// Also unsubscribes on destruction, so no event can call into a dead link.
void MusicSceneLink::OnDestroy() { OnDisable(); }

void SoundSwitchLink::OnEnable() {
  // The button shows the stored switch right after raising this, so the switch is stored first.
  UI::UIButtonAudio::onButtonPressedE.Add(
      [this] {
        if (auto* audio = GetComponent<AudioController>()) audio->ToggleSound();
      },
      this);
}

void SoundSwitchLink::OnDisable() { UI::UIButtonAudio::onButtonPressedE.RemoveOwner(this); }

void SoundSwitchLink::OnDestroy() { OnDisable(); }

}  // namespace Quillon::Audio
