#pragma once
// Game code must never stop the frame: a hook that throws is logged and the frame goes on.
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

template <class F>
void CallHookGuarded(const Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    Log::Error("{} of a component on '{}' threw: {}", hook, c->name(), ex.what());
  } catch (...) {
    Log::Error("{} of a component on '{}' threw", hook, c->name());
  }
}

}  // namespace engine
