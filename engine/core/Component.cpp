/*
 * Forwards a component's queries to its owning object, and its routines and timed calls to the one
 * Engine. Timed calls sit in the engine's list under the component's id; cancelling only marks
 * them, and the engine removes them later.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy() && !owner_->underConstruction_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the hooks because WakeAndEnable reads it. While the owner is inactive or under
  // construction only the flag changes, and waking the component later goes by it.
  enabled_ = enabled;
  if (destroyed_ || owner_->underConstruction_ || !owner_->activeInHierarchy()) return;
  Engine& e = Engine::Get();
  if (enabled)
    e.WakeAndEnable(this);
  else
    e.DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) Engine::Get().StopRoutine(handle);
  handle = {};
}

void Component::StopAllRoutines() { Engine::Get().StopRoutinesOf(id()); }

bool Component::IsRoutineRunning(RoutineHandle handle) const { return Engine::Get().IsRoutineRunning(handle); }

void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> call) {
  // A negative repeat marks a call that runs once.
  InvokeRepeating(name, delaySeconds, -1.0f, std::move(call));
}

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
  Engine& e = Engine::Get();
  Engine::ScheduledCall s;
  s.owner = id();
  s.name = std::string(name);
  // A negative delay counts as none.
  s.due = Time::timeAsDouble() + (delaySeconds > 0.0f ? delaySeconds : 0.0f);
  // A repeat of 0 would run the call for ever in one frame.
  s.repeat = repeatSeconds > 0.0f ? repeatSeconds : -1.0f;
  s.call = std::make_shared<std::function<void()>>(std::move(call));
  e.calls_.push_back(std::move(s));
}

bool Component::IsInvoking(std::string_view name) const {
  // Cancelled calls stay in the list until the engine compacts it, so they have to be skipped
  // here.
  for (const auto& s : Engine::Get().calls_)
    if (!s.cancelled && s.owner == id() && s.name == name) return true;
  return false;
}

bool Component::IsInvoking() const {
  for (const auto& s : Engine::Get().calls_)
    if (!s.cancelled && s.owner == id()) return true;
  return false;
}

void Component::CancelInvoke(std::string_view name) {
  // Marked, not erased: this may be called from a scheduled call while RunScheduledCalls is
  // walking the same list by index.
  for (auto& s : Engine::Get().calls_)
    if (s.owner == id() && s.name == name) s.cancelled = true;
}

void Component::CancelInvoke() {
  for (auto& s : Engine::Get().calls_)
    if (s.owner == id()) s.cancelled = true;
}

}  // namespace engine
