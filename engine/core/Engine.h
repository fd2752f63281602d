#pragma once
// The engine: owns every scene object, runs the frame, and hosts the systems (physics,
// rendering, audio, input) that plug into its phases.
//
// One frame, Engine::Step:
//   1. systems poll input
//   2. Start of components that have not started
//   3. fixed steps (0.02 s from game time, at most maximumDeltaTime of catch-up):
//      FixedUpdate, systems' physics step (the physics system dispatches contacts after its
//      world step), then routines waiting for a fixed step
//   4. Update
//   5. routines waiting for the next frame, for seconds or for a condition; due scheduled calls
//   6. LateUpdate (what the game calls "the end of the frame")
//   7. deferred destruction, then a pending scene load
//   8. systems render
//   9. routines waiting for the end of the frame; systems' end of frame
// Within a phase components run by execution order, then creation order. Components added
// during a phase wait for the next frame; removed ones are skipped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollInput() {}
  virtual void PhysicsStep(float fixedDeltaTime) {}
  virtual void Render() {}
  virtual void EndOfFrame() {}
  // Called before objects of a scene being unloaded are destroyed.
  virtual void OnSceneUnloading(Scene& scene) {}
};

struct EngineConfig {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333333f;
  uint64_t randomSeed = 12345;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  // Runs one frame. `realDeltaTime` < 0 means the same as deltaTime (tests, headless runs).
  void Step(float deltaTime, float realDeltaTime = -1.0f);
  bool inFrame() const { return inFrame_; }
  // Frames that only need to run (warming up a scripted session before its pictures) can skip
  // drawing; everything else in the frame runs as usual.
  void SetRenderingEnabled(bool enabled) { renderingEnabled_ = enabled; }
  bool renderingEnabled() const { return renderingEnabled_; }

  // Asks whatever runs the frames to stop after this one (the application's loop).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Wall-clock cost of the last finished frame, phase by phase.
  const FrameTimings& lastFrameTimings() const { return lastTimings_; }
  // Appends every following frame's timings to a CSV file (see FrameTimingsCsv).
  bool WriteTimingsTo(const std::string& path);
  void StopWritingTimings();
  // Moves `ns` of the running frame from the current phase to `phase` (ScopedFramePhase).
  void MovePhaseTime(FramePhase phase, int64_t ns);

  SceneManager& scenes() { return scenes_; }

  // Systems run in the order added. The engine owns them.
  template <class S>
  S& AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    for (const auto& e : systems_)
      if (auto* s = dynamic_cast<S*>(e.get())) return s;
    return nullptr;
  }

  // Destroy requests take effect in phase 7 of this frame; DestroyImmediate at once.
  // Both are idempotent and safe during any iteration.
  static void Destroy(SceneObject* object, float delaySeconds = 0.0f);
  static void Destroy(Component* component);
  static void DestroyImmediate(SceneObject* object);
  static void DestroyImmediate(Component* component);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_)
      if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_))
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& o : objects_)
      if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_)) o->GetComponents<T>(out);
  }
  SceneObject* Find(std::string_view name) const;  // active objects only
  void GetAllObjects(std::vector<SceneObject*>& out) const;

  size_t objectCount() const;
  size_t componentCount() const;
  size_t routineCount() const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneManager;
  friend class Transform;
  friend SceneObject* Instantiate(const Template&, const glm::vec3&, const glm::quat&, Transform*);

  struct Bucket {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  struct RoutineRecord {
    Routine::Handle handle;
    ObjectId owner;
    uint64_t id = 0;
    uint64_t suspendFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  struct ScheduledCall {
    ObjectId owner;
    std::string name;
    double due = 0.0;
    float repeat = -1.0f;
    std::shared_ptr<std::function<void()>> call;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    ObjectId object;
    double due = 0.0;
  };

  SceneObject* AddObject(std::unique_ptr<SceneObject> o);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);

  // Activity.
  void WakeAndEnable(Component* c);
  void DisableComponent(Component* c);
  void StopRoutinesOf(ObjectId owner);

  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void TearDownComponent(Component* c);
  void ProcessDeferredDestroys();
  void ClearGraveyard();
  void Compact();

  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  bool IsRoutineRunning(RoutineHandle handle) const;
  void ResumeRoutines(WaitKind kind);
  bool ResumeOne(RoutineRecord& r);

  void RunScheduledCalls();

  template <class F>
  void ForEachRunnable(F&& f);

  void UnloadScene(Scene& scene);
  void FinishConstruction();

  EngineConfig config_;
  SceneManager scenes_;
  void EnterPhase(FramePhase next);
  void SortStartsByExecutionOrder();

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  FrameTimings timings_, lastTimings_;
  FramePhase phase_ = FramePhase::Input;
  int64_t phaseStartNs_ = 0;
  std::unique_ptr<FrameTimingsCsv> timingsCsv_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  size_t objectHoles_ = 0;
  std::map<int, Bucket> buckets_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  size_t routineHoles_ = 0;
  uint64_t nextRoutineId_ = 0;
  std::vector<ScheduledCall> calls_;
  std::vector<ObjectId> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<std::unique_ptr<Object>> graveyardSpare_;
  std::vector<Transform*> destroyKids_;
  std::vector<std::unique_ptr<Scene>> graveyardScenes_;
  std::vector<ObjectId> componentCompaction_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<Component>> startSortSpare_;
  std::vector<SceneObject*> constructing_;
  int constructionDepth_ = 0;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  bool renderingEnabled_ = true;
  bool quitRequested_ = false;
};

// Shorthands for game code.
inline void Destroy(SceneObject* object, float delaySeconds = 0.0f) { Engine::Destroy(object, delaySeconds); }
inline void Destroy(Component* component) { Engine::Destroy(component); }
inline void DestroyImmediate(SceneObject* object) { Engine::DestroyImmediate(object); }
inline void DestroyImmediate(Component* component) { Engine::DestroyImmediate(component); }

}  // namespace engine
