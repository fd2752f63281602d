/*
 * Owns the scene objects, runs each frame as a fixed sequence of phases, and decides when
 * components wake, start and die. Components sit in buckets by execution order. Destruction has
 * two steps: teardown runs the hooks and leaves a hole in the list, so loops in progress keep
 * their indices; near the end of the frame Compact closes the holes and the graveyard frees the
 * memory. Routines and scheduled calls are likewise marked first and swept later. Queues hold ids
 * rather than pointers where the target may die before its turn.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
namespace {
Engine* current = nullptr;

}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  assert(!current && "only one Engine may exist at a time");
  current = this;
  // Time is static and outlives an engine, so it is reset here; otherwise a second engine would
  // carry on the clock of the first.
  Time::s = Time::State{};
  Time::s.fixedDeltaTime = config.fixedDeltaTime;
  Time::s.maximumDeltaTime = config.maximumDeltaTime;
  Random::InitState(config.randomSeed);
}

Engine::~Engine() {
  // Objects first: their destruction hooks may still talk to the systems.
  for (auto& o : objects_)
    if (o && !o->destroyed_ && !o->transform_.parent()) DestroyObjectNow(o.get());
  for (auto& o : objects_)
    if (o && !o->destroyed_) DestroyObjectNow(o.get());
  for (auto& r : routines_)
    if (r) r->handle.destroy();
  routines_.clear();
  // Objects are freed before the systems and current is cleared last, so destructors run from here
  // can still reach both the systems and Get().
  ClearGraveyard();
  objects_.clear();
  systems_.clear();
  current = nullptr;
}

Engine& Engine::Get() {
  assert(current && "no Engine exists: create an engine::Engine first");
  return *current;
}

bool Engine::Exists() { return current != nullptr; }

// slot_ must stay equal to the object's index: DestroyObjectNow finds the owning pointer by it.
SceneObject* Engine::AddObject(std::unique_ptr<SceneObject> o) {
  o->slot_ = objects_.size();
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

void Engine::RegisterComponent(Component* c) {
  Bucket& b = buckets_[c->executionOrder_];
  // Remembers the bucket used, so that unregistering looks in the same one whatever happens to
  // executionOrder_ later.
  c->bucket_ = c->executionOrder_;
  c->slot_ = b.items.size();
  b.items.push_back(c);
}

// The entry is compared with c first, so a second call does nothing. It is cleared rather than
// erased, because erasing would shift the components behind it, spoiling their slot_ values and
// any ForEachRunnable loop in progress.
void Engine::UnregisterComponent(Component* c) {
  auto it = buckets_.find(c->bucket_);
  if (it == buckets_.end() || c->slot_ >= it->second.items.size() || it->second.items[c->slot_] != c) return;
  it->second.items[c->slot_] = nullptr;
  ++it->second.holes;
}

// Awake runs even for a disabled component; only OnEnable depends on enabled_. The owner's
// activity is not tested before Awake, so callers must have checked it. Each flag is set before
// its hook, so a hook that leads back here does not run twice, and the state is tested again after
// each hook because the hook may have disabled or destroyed the component.
void Engine::WakeAndEnable(Component* c) {
  if (c->destroyed_) return;
  SceneObject& o = *c->owner_;
  if (!c->awoken_) {
    c->awoken_ = true;
    CallHookGuarded(c, "Awake", [&] { c->Awake(); });
    if (c->destroyed_) return;
  }
  if (c->enabled_ && o.activeInHierarchy_ && !o.destroyed_ && !c->enabledHookCalled_) {
    c->enabledHookCalled_ = true;
    CallHookGuarded(c, "OnEnable", [&] { c->OnEnable(); });
    // A component switched off and on before its first Start is queued twice; Step skips the
    // second entry by its started_ flag.
    if (!c->started_ && !c->destroyed_) pendingStart_.emplace_back(c);
  }
}

// A stable merge sort through a kept buffer: std::stable_sort takes a temporary buffer from
// the heap on every call, even for a single component, which would make any frame that starts
// something allocate.
void Engine::SortStartsByExecutionOrder() {
  // A reference whose component is gone counts as order 0; it only needs a consistent place, as
  // Step skips it.
  auto earlier = [](const Ref<Component>& a, const Ref<Component>& b) {
    const Component* ca = a.get();
    const Component* cb = b.get();
    return (ca ? ca->executionOrder_ : 0) < (cb ? cb->executionOrder_ : 0);
  };
  std::vector<Ref<Component>>& v = startScratch_;
  if (std::is_sorted(v.begin(), v.end(), earlier)) return;
  const size_t n = v.size();
  startSortSpare_.resize(n);
  // Each round merges neighbouring sorted runs of the given width into the spare buffer and swaps
  // the two. Orders 3, 1, 2, 0 become 1, 3, 0, 2 after the first round and 0, 1, 2, 3 after the
  // second.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n gives a leftover run an empty partner, so it is still copied to the spare
      // buffer; without that the swap would lose it.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(v.begin() + static_cast<std::ptrdiff_t>(lo), v.begin() + static_cast<std::ptrdiff_t>(mid),
                 v.begin() + static_cast<std::ptrdiff_t>(mid), v.begin() + static_cast<std::ptrdiff_t>(hi),
                 startSortSpare_.begin() + static_cast<std::ptrdiff_t>(lo), earlier);
    }
    v.swap(startSortSpare_);
  }
}

// Runs OnDisable only to match an earlier OnEnable. The flag is dropped first, so disabling again
// from inside the hook has no effect.
void Engine::DisableComponent(Component* c) {
  if (!c->enabledHookCalled_) return;
  c->enabledHookCalled_ = false;
  CallHookGuarded(c, "OnDisable", [&] { c->OnDisable(); });
}

// ---- destruction ----------------------------------------------------------------------

void Engine::Destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  Engine& e = Get();
  if (delaySeconds > 0.0f) {
    // pendingDestroy_ stays unset here, so the object can still be destroyed at once, or with a
    // shorter delay, before this request is due.
    e.delayedDestroys_.push_back({object->id(), Time::timeAsDouble() + delaySeconds});
    return;
  }
  if (object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  e.destroyQueue_.push_back(object->id());
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_ || component->pendingDestroy_) return;
  component->pendingDestroy_ = true;
  Get().destroyQueue_.push_back(component->id());
}

// The hooks have run when this returns, but the memory is kept until the graveyard is cleared, so
// code further up the stack can still hold the pointer for now.
void Engine::DestroyImmediate(SceneObject* object) {
  if (object) Get().DestroyObjectNow(object);
}

void Engine::DestroyImmediate(Component* component) {
  if (component) Get().DestroyComponentNow(component);
}

// The order matters. destroyed_ goes first, so hooks cannot enable or destroy the component again.
// Routines and scheduled calls are dropped after the hooks, which also catches calls the hooks
// have just scheduled. The id is unregistered last, so it is still registered while the hooks run.
void Engine::TearDownComponent(Component* c) {
  c->destroyed_ = true;
  ++c->owner_->componentsVersion_;
  DisableComponent(c);
  if (c->awoken_) CallHookGuarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  StopRoutinesOf(c->id());
  for (auto& s : calls_)
    if (s.owner == c->id()) s.cancelled = true;
  UnregisterComponent(c);
  c->Unregister();
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  // Tells Compact which owner has a dead component to remove. DestroyObjectNow needs no such note,
  // as the whole object goes to the graveyard with its components.
  componentCompaction_.push_back(c->owner_->id());
  TearDownComponent(c);
}

void Engine::DestroyObjectNow(SceneObject* o) {
  if (o->destroyed_) return;
  // Children go first so that a parent's destruction hook still finds a consistent tree.
  // Listed on a kept stack, not copied: each level takes its own slice of it.
  if (!o->transform_.children().empty()) {
    // Children detach as they die, which would upset a loop over the live list. Each level reads
    // its own slice by index, since deeper levels append and may move the storage. With three
    // children the slice is 0 to 2; a grandchild takes index 3 and is trimmed off before the next
    // child's turn.
    const size_t base = destroyKids_.size();
    const std::vector<Transform*>& kids = o->transform_.children();
    destroyKids_.insert(destroyKids_.end(), kids.begin(), kids.end());
    const size_t end = destroyKids_.size();
    for (size_t i = base; i < end; ++i) DestroyObjectNow(&destroyKids_[i]->sceneObject());
    destroyKids_.resize(base);
  }
  // Set before this object's own hooks, so one that destroys the object again returns at the top.
  o->destroyed_ = true;
  // The size is read afresh each time round, so components added by a hook are torn down too.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!c->destroyed_) TearDownComponent(c);
  }
  // Hooks above may have re-parented children under this object; take them down too.
  while (!o->transform_.children().empty()) {
    Transform* k = o->transform_.children().back();
    // Recursing into a child already marked destroyed would return at once and leave it attached,
    // and this loop would never end, so such a child is only detached.
    if (!k->sceneObject().destroyed_)
      DestroyObjectNow(&k->sceneObject());
    else
      k->DetachFromParent();
  }
  o->transform_.DetachFromParent();
  o->Unregister();
  // Moving the pointer out leaves a null at this index. The other objects keep their slots until
  // Compact.
  if (o->slot_ < objects_.size() && objects_[o->slot_].get() == o) {
    graveyard_.push_back(std::move(objects_[o->slot_]));
    ++objectHoles_;
  }
}

// Delayed requests that are due go through Destroy into the queue, so they are carried out in the
// same call.
void Engine::ProcessDeferredDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= Time::timeAsDouble()) {
      if (auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(delayedDestroys_[i].object))) Destroy(o);
      // The last entry fills the gap and i stays put, so the moved entry is examined next.
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  // Destruction hooks may ask for more destruction; they are served in the same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* target = ObjectTable::Resolve(destroyQueue_[i]);
    // Normal when an earlier entry took this one down with it, such as a parent and its child both
    // queued.
    if (!target) continue;
    if (auto* o = dynamic_cast<SceneObject*>(target))
      DestroyObjectNow(o);
    else if (auto* c = dynamic_cast<Component*>(target))
      DestroyComponentNow(c);
  }
  destroyQueue_.clear();
}

void Engine::ClearGraveyard() {
  // Freeing may run destructors that destroy more; loop until quiet.
  // The two lists trade places, so neither gives its room back to the heap.
  while (!graveyard_.empty()) {
    // After the swap graveyard_ is empty, so destructors that bury more add to it and not to the
    // list being cleared.
    graveyardSpare_.swap(graveyard_);
    graveyardSpare_.clear();
  }
  graveyardScenes_.clear();
}

// Changes slots and list positions, so it must not run inside a loop that holds an index into
// these lists; Step calls it after the per-frame hooks. Order is kept, so components of equal
// execution order still run in the order they were registered.
void Engine::Compact() {
  for (auto& [order, b] : buckets_) {
    if (b.holes == 0) continue;
    // Entries a, null, b become a, b, and the slot_ of b goes from 2 to 1.
    size_t w = 0;
    for (size_t r = 0; r < b.items.size(); ++r)
      if (Component* c = b.items[r]) {
        c->slot_ = w;
        b.items[w++] = c;
      }
    b.items.resize(w);
    b.holes = 0;
  }
  if (objectHoles_ > 0) {
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r)
      if (objects_[r]) {
        objects_[r]->slot_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
      }
    objects_.resize(w);
    objectHoles_ = 0;
  }
  // An owner listed twice does no harm: the second visit finds nothing destroyed. Dead components
  // move to the graveyard, so their destructors run only after the lists are in order again.
  for (ObjectId id : componentCompaction_) {
    auto* o = static_cast<SceneObject*>(ObjectTable::Resolve(id));
    if (!o) continue;
    auto& list = o->components_;
    for (auto& c : list)
      if (c->destroyed_) graveyard_.push_back(std::move(c));
    std::erase_if(list, [](const std::unique_ptr<Component>& c) { return !c; });
  }
  componentCompaction_.clear();
  if (routineHoles_ > 0) {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineRecord>& r) { return !r; });
    routineHoles_ = 0;
  }
  std::erase_if(calls_, [](const ScheduledCall& s) { return s.cancelled; });
  std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
}

// ---- routines -------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine) return {};
  if (owner.destroyed_ || !owner.owner_->activeInHierarchy_ || owner.owner_->destroyed_) {
    Log::Warn("A routine could not start: '{}' is inactive or destroyed", owner.name());
    return {};
  }
  auto rec = std::make_unique<RoutineRecord>();
  rec->handle = routine.Release();
  rec->owner = owner.id();
  rec->id = ++nextRoutineId_;
  // Stays valid if the routine starts others and the list grows, because growth moves the owning
  // pointers and not the records.
  RoutineRecord* r = rec.get();
  routines_.push_back(std::move(rec));
  const size_t slot = routines_.size() - 1;
  RoutineHandle h{r->id};
  if (!ResumeOne(*r)) {
    for (size_t i = slot; i < routines_.size(); ++i)
      if (routines_[i].get() == r) {
        routines_[i].reset();
        ++routineHoles_;
        break;
      }
    return {};
  }
  return h;
}

// Returns false when the routine is over; its coroutine is then destroyed and the caller must drop
// the record. While running is set, a stop request only marks the record, since destroying a
// coroutine in the middle of its step is not allowed; the mark is acted on here once the step
// ends.
bool Engine::ResumeOne(RoutineRecord& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  r.suspendFrame = Time::frameCount();
  if (r.handle.done() || r.stopped) {
    // An exception that ended the routine is thrown again inside the guard, so it is handled like
    // one from a hook.
    if (std::exception_ptr error = r.handle.promise().error) {
      const Object* owner = ObjectTable::Resolve(r.owner);
      const auto* c = dynamic_cast<const Component*>(owner);
      CallGuarded("A routine", c ? std::string_view(c->name()) : std::string_view(),
                  [&] { std::rethrow_exception(error); });
    }
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  return true;
}

void Engine::StopRoutine(RoutineHandle handle) {
  for (auto& r : routines_)
    if (r && r->id == handle.id) {
      r->stopped = true;
      if (!r->running) {
        r->handle.destroy();
        r.reset();
        ++routineHoles_;
      }
      return;
    }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& r : routines_)
    if (r && r->id == handle.id) return !r->stopped;
  return false;
}

void Engine::StopRoutinesOf(ObjectId owner) {
  for (auto& r : routines_)
    if (r && r->owner == owner && !r->stopped) {
      r->stopped = true;
      // A routine that stops its own component finishes its current step first.
      if (!r->running) {
        r->handle.destroy();
        r.reset();
        ++routineHoles_;
      }
    }
}

void Engine::ResumeRoutines(WaitKind phase) {
  // Fixed before the loop: routines started during this pass have already run their first step and
  // wait for a later one.
  const size_t n = routines_.size();
  const uint64_t frame = Time::frameCount();
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord* r = routines_[i].get();
    if (!r || r->stopped || r->running) continue;
    const RoutineWait& w = r->handle.promise().wait;
    bool ready = false;
    if (phase == WaitKind::NextFrame) {
      // Other phases have no such test, so a routine waiting for fixed steps can resume several
      // times in one frame, once a step.
      if (r->suspendFrame >= frame) continue;  // waits always last into a later frame
      switch (w.kind) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::Seconds: ready = Time::timeAsDouble() >= w.until; break;
        case WaitKind::SecondsRealtime: ready = Time::realtimeAsDouble() >= w.until; break;
        case WaitKind::Until:
        case WaitKind::While: {
          bool value = false;
          // A condition that throws cannot be waited on: the routine ends with the log.
          if (!CallGuarded("A routine's wait condition", {}, [&] { value = (*w.predicate)(); })) {
            // This frees the record, so r and w must not be touched afterwards.
            StopRoutine(RoutineHandle{r->id});
            continue;
          }
          ready = w.kind == WaitKind::Until ? value : !value;
          break;
        }
        default: break;
      }
    } else {
      ready = w.kind == phase;
    }
    if (!ready) continue;
    if (!ResumeOne(*r)) {
      // ResumeOne may have grown the list; the record is still at i.
      routines_[i].reset();
      ++routineHoles_;
    }
  }
}

// ---- scheduled calls ------------------------------------------------------------------

void Engine::RunScheduledCalls() {
  // Calls added during the loop lie beyond n and wait for the next frame, even with no delay.
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || calls_[i].due > Time::timeAsDouble()) continue;
    // Only the owner's existence counts; calls of a disabled or inactive component still run.
    if (!ObjectTable::Resolve(calls_[i].owner)) {
      calls_[i].cancelled = true;
      continue;
    }
    // The copy keeps the function alive while it runs, whatever becomes of its record.
    std::shared_ptr<std::function<void()>> call = calls_[i].call;
    // The record is updated before the call, so the call can cancel its own repeat. The next time
    // counts from the due time and not from now, so repeats do not drift: due at 1.0 with a repeat
    // of 0.5 and run at 1.7, it is due again at 1.5 and runs in the next frame too.
    if (calls_[i].repeat > 0.0f)
      calls_[i].due += calls_[i].repeat;
    else
      calls_[i].cancelled = true;
    try {
      (*call)();
    } catch (...) {
      // The call may have scheduled more, moving calls_; index i still holds its record.
      LogGuardedThrow("A scheduled call", calls_[i].name);
    }
  }
}

// ---- the frame ------------------------------------------------------------------------

template <class F>
void Engine::ForEachRunnable(F&& f) {
  for (auto& [order, b] : buckets_) {
    // The count is fixed and entries are read by index, because a hook may register components and
    // move the storage. The state is tested at each turn, so a component disabled by an earlier
    // hook is skipped.
    const size_t n = b.items.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = b.items[i];
      if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !c->owner_->activeInHierarchy_) continue;
      f(c);
    }
  }
}

void Engine::Step(float deltaTime, float realDeltaTime) {
  assert(!inFrame_ && "Engine::Step is not re-entrant");
  inFrame_ = true;
  // Game code is guarded; this covers what is not (a system failing to allocate), so the next
  // frame can still run.
  struct FrameFlag {
    bool& flag;
    ~FrameFlag() { flag = false; }
  } frameFlag{inFrame_};
  Time::State& t = Time::s;
  // A negative step becomes 0 and a long one is cut, so a stall does not turn into one huge step
  // for game code.
  const float raw = std::clamp(deltaTime, 0.0f, t.maximumDeltaTime);
  t.frameCount += 1;
  Time::serial_ += 1;
  t.unscaledDeltaTime = raw;
  t.deltaTime = raw * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += raw;
  // A negative realDeltaTime means none was given, and the clamped step stands in for it.
  t.realtime += realDeltaTime < 0.0f ? raw : realDeltaTime;
  timings_ = FrameTimings{};
  timings_.frame = t.frameCount;
  const int64_t frameStartNs = frame_clock::NowNs();
  phaseStartNs_ = frameStartNs;
  phase_ = FramePhase::Input;

  // 1. input
  for (auto& s : systems_) s->PollInput();

  // 2. first-frame hooks, by execution order then creation
  EnterPhase(FramePhase::Start);
  // Swapped out, so components enabled by a Start hook queue for the next frame.
  startScratch_.swap(pendingStart_);
  SortStartsByExecutionOrder();
  for (const Ref<Component>& ref : startScratch_) {
    Component* c = ref.get();
    // A component disabled since it was queued is dropped here; enabling it again queues it anew.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    CallHookGuarded(c, "Start", [&] { c->Start(); });
  }
  startScratch_.clear();

  // 3. fixed steps
  fixedAccumulator_ += t.deltaTime;
  const float fixed = t.fixedDeltaTime;
  // Room for the steps of the longest frame and one more for the carried remainder: a maximum of
  // 0.25 with steps of 0.0625 gives 5.
  const int maxSteps = static_cast<int>(t.maximumDeltaTime / fixed) + 1;
  // The small tolerance lets a step run when rounding has left the accumulator just short of a
  // whole one.
  for (int step = 0; step < maxSteps && fixedAccumulator_ + 1e-7 >= fixed; ++step) {
    t.inFixedStep = true;
    // Hooks read the fixed step as deltaTime for the length of the step; the frame's own value is
    // put back below, with timeScale read again in case a hook changed it.
    t.deltaTime = fixed;
    EnterPhase(FramePhase::FixedUpdate);
    ForEachRunnable([](Component* c) { CallHookGuarded(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
    EnterPhase(FramePhase::Physics);
    for (auto& s : systems_) s->PhysicsStep(fixed);
    // Charges the routines to FixedUpdate instead of Physics; a phase entered again adds to its
    // total.
    EnterPhase(FramePhase::FixedUpdate);
    ResumeRoutines(WaitKind::FixedStep);
    ++timings_.fixedSteps;
    t.fixedTime += fixed;
    fixedAccumulator_ -= fixed;
    t.inFixedStep = false;
    t.deltaTime = raw * t.timeScale;
  }
  if (fixedAccumulator_ > fixed) fixedAccumulator_ = 0.0;  // dropped catch-up, not owed later

  // 4. per-frame hooks
  EnterPhase(FramePhase::Update);
  ForEachRunnable([](Component* c) { CallHookGuarded(c, "Update", [&] { c->Update(); }); });

  // 5. routines and scheduled calls
  EnterPhase(FramePhase::Routines);
  ResumeRoutines(WaitKind::NextFrame);
  RunScheduledCalls();

  // 6. late per-frame hooks
  EnterPhase(FramePhase::LateUpdate);
  ForEachRunnable([](Component* c) { CallHookGuarded(c, "LateUpdate", [&] { c->LateUpdate(); }); });

  // 7. deferred destruction and scene loads
  EnterPhase(FramePhase::Destroy);
  ProcessDeferredDestroys();
  scenes_.ApplyPendingLoad();
  // A second time, so that destruction requested during the scene load is also done in this frame.
  ProcessDeferredDestroys();
  // Before ClearGraveyard, because it moves dead components there to be freed with the objects.
  Compact();
  ClearGraveyard();

  // 8. rendering
  EnterPhase(FramePhase::Render);
  if (renderingEnabled_)
    for (auto& s : systems_) s->Render();

  // 9. end of frame
  EnterPhase(FramePhase::EndOfFrame);
  ResumeRoutines(WaitKind::EndOfFrame);
  for (auto& s : systems_) s->EndOfFrame();
  // Re-entering the phase only closes the clock: it books the time so far and sets phaseStartNs_
  // to the end of the frame for the total.
  EnterPhase(FramePhase::EndOfFrame);
  timings_.totalMs = static_cast<double>(phaseStartNs_ - frameStartNs) * 1e-6;
  lastTimings_ = timings_;
  if (timingsCsv_) timingsCsv_->Write(lastTimings_);
}

// The elapsed time is booked to the phase being left, so phase_ changes last.
void Engine::EnterPhase(FramePhase next) {
  const int64_t now = frame_clock::NowNs();
  timings_.ms[static_cast<size_t>(phase_)] += static_cast<double>(now - phaseStartNs_) * 1e-6;
  phaseStartNs_ = now;
  phase_ = next;
}

// For time spent in the current phase that belongs to another. Adding and subtracting the same
// amount keeps the sum: 2000000 ns moves 2 ms.
void Engine::MovePhaseTime(FramePhase phase, int64_t ns) {
  if (!inFrame_ || phase == phase_) return;
  const double ms = static_cast<double>(ns) * 1e-6;
  timings_.ms[static_cast<size_t>(phase)] += ms;
  timings_.ms[static_cast<size_t>(phase_)] -= ms;
}

bool Engine::WriteTimingsTo(const std::string& path) {
  auto csv = std::make_unique<FrameTimingsCsv>();
  // A file that cannot be opened leaves any earlier log in place and still being written.
  if (!csv->Open(path)) return false;
  timingsCsv_ = std::move(csv);
  return true;
}

void Engine::StopWritingTimings() { timingsCsv_.reset(); }

// ---- scenes and lookup ----------------------------------------------------------------

void Engine::UnloadScene(Scene& scene) {
  for (auto& s : systems_) s->OnSceneUnloading(scene);
  // Collected first, because destruction hooks may change objects_. A root that an earlier one's
  // hooks destroyed is skipped below.
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->scene_ == &scene && !o->transform_.parent()) roots.push_back(o.get());
  for (SceneObject* o : roots)
    if (o->IsAlive()) DestroyObjectNow(o);
}

SceneObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// Appends to out without clearing it.
void Engine::GetAllObjects(std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_) out.push_back(o.get());
}

size_t Engine::objectCount() const { return objects_.size() - objectHoles_; }

size_t Engine::componentCount() const {
  size_t n = 0;
  for (const auto& [order, b] : buckets_) n += b.items.size() - b.holes;
  return n;
}

size_t Engine::routineCount() const { return routines_.size() - routineHoles_; }

void Engine::FinishConstruction() {
  // The outermost template is complete: wake everything that was built, parents first.
  std::vector<SceneObject*> built = std::move(constructing_);
  // The list is taken over first, so a hook that instantiates another template starts a new one
  // and finishes it in its own call.
  constructing_.clear();
  std::vector<ObjectId> ids;
  ids.reserve(built.size());
  // The flag is cleared on all objects before any hook runs, so an Awake that looks at another
  // part of the template does not find it under construction. Ids are kept because a hook may
  // destroy objects whose turn has not come.
  for (SceneObject* o : built) {
    o->underConstruction_ = false;
    ids.push_back(o->id());
  }
  for (ObjectId id : ids) {
    auto* o = static_cast<SceneObject*>(ObjectTable::Resolve(id));
    if (!o || !o->activeInHierarchy_) continue;
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_ || o->destroyed_) break;
      WakeAndEnable(o->components_[i].get());
    }
  }
}

// ---- templates ------------------------------------------------------------------------

SceneObject* Instantiate(const Template& t, Transform* parent) {
  return Instantiate(t, parent ? parent->position() : glm::vec3(0.0f),
                     parent ? parent->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
}

SceneObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  Engine& e = Engine::Get();
  // Counts nested calls made by builders; only the outermost wakes the objects. A builder that
  // throws is caught by the guard, so the matching decrement is still reached.
  ++e.constructionDepth_;
  SceneObject* root = SceneObject::Create(t.name, parent ? parent->sceneObject().scene() : nullptr);
  if (!t.active) root->SetActive(false);
  if (t.build) CallGuarded("The builder of template", t.name, [&] { t.build(*root); });
  if (parent) root->transform().SetParent(parent, false);
  // Set after the parent, so attaching cannot shift the pose.
  root->transform().SetPositionAndRotation(position, rotation);
  if (--e.constructionDepth_ > 0) return root;

  e.FinishConstruction();
  // The hooks just run may have destroyed the new object, in which case the caller gets null.
  return root->IsAlive() ? root : nullptr;
}

}  // namespace engine
