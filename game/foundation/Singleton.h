#pragma once
// Base of every manager that exists once per running game. The first instance registers
// itself at creation; a later one (say, brought in by a newly loaded scene) destroys its
// own scene object and leaves the registered one in place.
#include "engine/core/Core.h"

namespace Quillon::Utilities {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* instance() { return s_instance.get(); }
  static void SetInstance(T* value) { s_instance = value; }
  // A destroyed manager counts as absent even while the handle is still stored.
  static bool instanceExists() { return static_cast<bool>(s_instance); }

 protected:
  // Subclasses that override Awake call this first and stop when isDuplicate() is true.
  void Awake() override {
    if (instanceExists() && s_instance.get() != static_cast<T*>(this)) {
      duplicate_ = true;
      engine::Destroy(&sceneObject());
      return;
    }
    s_instance = static_cast<T*>(this);
  }
  void OnDestroy() override {
    if (s_instance.get() == static_cast<T*>(this)) s_instance.Reset();
  }
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline engine::Ref<T> s_instance;
  bool duplicate_ = false;
};

}  // namespace Quillon::Utilities
