#include "engine/core/HookGuard.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void LogGuardedThrow(std::string_view what, std::string_view who) noexcept {
  // The log itself must not throw out of a guard: spdlog reports its own failures, and a
  // failed allocation while formatting is dropped rather than ending the frame.
  try {
    try {
      throw;
    } catch (const std::exception& ex) {
      if (who.empty())
        Log::Error("{} threw: {}", what, ex.what());
      else
        Log::Error("{} on '{}' threw: {}", what, who, ex.what());
    } catch (...) {
      if (who.empty())
        Log::Error("{} threw a value that is not a std::exception", what);
      else
        Log::Error("{} on '{}' threw a value that is not a std::exception", what, who);
    }
  } catch (...) {
  }
}

}  // namespace engine
