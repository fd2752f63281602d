#pragma once
// A class-wide slot for the one component of the running scene that provides the interface I.
// Lower subsystems reach a higher one's manager through it without depending on that subsystem.
// It holds a handle, so it reads as empty once its component is destroyed with its scene.
#include "engine/core/Core.h"

namespace Quillon::Utilities {

template <class I>
class Service {
 public:
  static I* Get() {
    engine::Component* c = s_provider.get();
    return c ? dynamic_cast<I*>(c) : nullptr;
  }
  static void Provide(engine::Component* provider) { s_provider = provider; }
  // Only the current provider can withdraw.
  static void Withdraw(const engine::Component* provider) {
    if (s_provider.get() == provider) s_provider.Reset();
  }

 private:
  static inline engine::Ref<engine::Component> s_provider;
};

}  // namespace Quillon::Utilities
