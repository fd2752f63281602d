#pragma once
// Scenes group root objects. A scene is made by a builder registered under its name; the
// scene manager loads one at a time, plus one extra scene for objects kept across loads.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class SceneObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // Root objects of this scene in creation order.
  void GetRootObjects(std::vector<SceneObject*>& out) const;

 private:
  std::string name_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  void RegisterScene(std::string name, Builder builder);
  bool HasScene(std::string_view name) const;
  // Loads after the current frame's deferred destruction (at once outside a frame).
  // An unknown name is logged and ignored.
  void LoadScene(std::string_view name);
  bool loadPending() const { return !pending_.empty(); }

  Scene& activeScene() { return *active_; }
  const std::string& activeSceneName() const { return active_->name(); }
  Scene& persistentScene() { return persistent_; }

  // Raised after a scene has been built, with its name.
  Event<const std::string&> sceneLoaded;

 private:
  friend class Engine;
  SceneManager();
  void ApplyPendingLoad();

  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  Scene persistent_{"DontDestroyOnLoad"};
  std::string pending_;
};

}  // namespace engine
