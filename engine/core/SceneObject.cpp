/*
 * Creates scene objects, attaches their components and keeps the activity and scene of a hierarchy
 * in step with its parents. The engine owns the objects and runs the hooks; the code here decides
 * when a component is woken or disabled. Hooks can change the hierarchy while it is being walked,
 * so the walks recheck state after each one. Objects made during construction only record their
 * state and run no hooks from here.
 */
#include "engine/core/SceneObject.h"

#include <deque>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// One list of children per depth of the activity walk, kept for reuse: hooks below may walk
// again, and a deque keeps the outer lists in place while inner ones are added.
struct ActivityScratch {
  std::deque<std::vector<Transform*>> lists;
  // Number of child walks in progress, one inside another; the list at this index is the next one
  // free.
  size_t depth = 0;
};
ActivityScratch& Activity() {
  static ActivityScratch scratch;
  return scratch;
}
}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
  Engine& e = Engine::Get();
  auto o = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
  o->scene_ = scene ? scene : &e.scenes_.activeScene();
  // A new object has no parent and its own flag is on, so it starts active in the hierarchy.
  o->activeInHierarchy_ = true;
  if (e.constructionDepth_ > 0) {
    o->underConstruction_ = true;
    e.constructing_.push_back(o.get());
  }
  return e.AddObject(std::move(o));
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("SetLayer: layer {} of '{}' is outside 0..31", layer, name_);
    return;
  }
  // Setting the same layer again does not count as a change.
  if (layer_ != layer) ++layerChanges_;
  layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->sceneObject().SetLayerRecursively(layer);
}

// Kept out of the header because its templates see Component only as a forward declaration.
bool SceneObject::IsDestroyedComponent(const Component* c) { return c->destroyed_; }

void SceneObject::Attach(std::unique_ptr<Component> c, int order) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->executionOrder_ = order;
  components_.push_back(std::move(c));
  // Makes cached GetComponent answers stale, including a remembered "none" for the type just
  // added.
  ++componentsVersion_;
  Engine& e = Engine::Get();
  e.RegisterComponent(raw);
  // The component is already listed and registered here, so its hooks can find it. On an inactive
  // object it waits for RefreshActivity.
  if (!underConstruction_ && activeInHierarchy_ && !destroyed_) e.WakeAndEnable(raw);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  // Under an inactive parent only activeSelf_ changes: the refresh finds the object still inactive
  // and runs no hooks.
  RefreshActivity(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::RefreshActivity(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk for the whole subtree, since the children depend on this
  // object only through this flag.
  if (now == activeInHierarchy_ || destroyed_) return;
  activeInHierarchy_ = now;
  Engine& e = Engine::Get();
  if (!underConstruction_) {
    // Hooks may add components (handled by Attach) or destroy this object: walk what was there.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size() && !destroyed_; ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        // An earlier component's hook may have switched the object off again, so the flag is read
        // anew each time.
        if (activeInHierarchy_) e.WakeAndEnable(c);
      } else {
        e.DisableComponent(c);
        e.StopRoutinesOf(c->id());
      }
    }
  }
  if (destroyed_ || transform_.children().empty()) return;
  ActivityScratch& scratch = Activity();
  if (scratch.lists.size() <= scratch.depth) scratch.lists.emplace_back();
  std::vector<Transform*>& kids = scratch.lists[scratch.depth];
  // Copied because a hook may add, remove or reorder children during the loop.
  kids.assign(transform_.children().begin(), transform_.children().end());
  // Raised before recursing so that a nested walk takes the next list instead of overwriting kids.
  ++scratch.depth;
  for (Transform* k : kids) {
    if (k->parent() != &transform_) continue;  // moved away by a hook
    // Passes the current flag rather than now, which a hook may have made out of date.
    k->sceneObject().RefreshActivity(activeInHierarchy_);
  }
  --scratch.depth;
}

void SceneObject::OnParentChanged() {
  Transform* p = transform_.parent();
  // The scene is set before the refresh so that hooks see the new one. An object moved to the root
  // keeps the scene it had.
  if (p) SetSceneRecursive(p->sceneObject().scene_);
  RefreshActivity(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* c : transform_.children()) c->sceneObject().SetSceneRecursive(scene);
}

void SceneObject::DontDestroyOnLoad() {
  // Starts from the root, so a call on a child moves the whole tree it belongs to.
  Transform& r = transform_.root();
  r.sceneObject().SetSceneRecursive(&Engine::Get().scenes_.persistentScene());
}

}  // namespace engine
