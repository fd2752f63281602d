#pragma once
// Every scene object and component is an Object with a generational id, so that weak
// handles (Ref<T>) can tell a live target from a destroyed one without owning it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  // 0 is never used, so a default id is "none"
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  // False once destroyed (immediately or at the end of the frame), even while memory lingers.
  bool IsAlive() const;

 protected:
  Object();

 private:
  friend class Engine;
  friend class SceneObject;
  void Unregister();
  ObjectId id_;
};

// Slot table behind every Ref. Main thread only.
class ObjectTable {
 public:
  static Object* Resolve(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t LiveCount();

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
  static ObjectId Register(Object* o);
  static void Release(ObjectId id);
};

}  // namespace engine
