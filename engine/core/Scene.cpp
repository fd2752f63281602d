/*
 * Switches scenes in two steps: LoadScene records a registered name, and ApplyPendingLoad unloads
 * the old scene, installs an empty one and runs its builder. Inside a frame the second step waits,
 * and a later request replaces an earlier one.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"

namespace engine {

// Appends to out without clearing it, after filtering the engine's full object list.
void Scene::GetRootObjects(std::vector<SceneObject*>& out) const {
  std::vector<SceneObject*> all;
  Engine::Get().GetAllObjects(all);
  for (SceneObject* o : all)
    if (o->scene() == this && !o->transform().parent()) out.push_back(o);
}

SceneManager::SceneManager() : active_(std::make_unique<Scene>("Untitled")) {}

void SceneManager::RegisterScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::HasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("LoadScene: no scene named '{}'", name);
    return;
  }
  pending_ = std::string(name);
  if (!Engine::Get().inFrame()) ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad() {
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  // Cleared before the unload and the build, so a load requested during either is not wiped
  // afterwards.
  pending_.clear();
  Engine& e = Engine::Get();
  e.UnloadScene(*active_);
  // The old scene's objects are gone from every list; only the graveyard still points at it.
  auto next = std::make_unique<Scene>(name);
  e.graveyardScenes_.push_back(std::move(active_));
  active_ = std::move(next);
  auto it = builders_.find(name);
  // A builder that throws leaves what it had built in the active scene, and sceneLoaded is still
  // raised.
  CallGuarded("Loading scene", name, [&] { it->second(*active_); });
  sceneLoaded.Raise(name);
}

}  // namespace engine
