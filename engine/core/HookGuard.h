#pragma once
// Game code must never stop the frame. Every call the engine makes into it (hooks, routines,
// template and scene builders, scheduled calls, event listeners, overlay passes) goes through
// CallGuarded: whatever it throws, a std::exception or anything else, is logged and the caller
// carries on with the next item.
#include <string_view>

namespace engine {

// Logs the exception being handled. Call only from inside a catch block.
void LogGuardedThrow(std::string_view what, std::string_view who) noexcept;

// Runs f; returns false when it threw. `who` names the object concerned and may be empty.
template <class F>
bool CallGuarded(std::string_view what, std::string_view who, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    LogGuardedThrow(what, who);
    return false;
  }
}

// A component's hook: the log names the hook and the component's object.
template <class C, class F>
bool CallHookGuarded(const C* c, std::string_view hook, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    LogGuardedThrow(hook, c->name());
    return false;
  }
}

}  // namespace engine
