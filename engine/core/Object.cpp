/*
 * Gives each Object a slot index and generation at construction and frees the slot on Unregister,
 * so a handle kept past that point stops resolving even when the slot is reused.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  // Slot 0 is a placeholder, so real indices start at 1.
  static std::vector<Slot> slots(1);
  return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
  static std::vector<uint32_t> freeList;
  return freeList;
}

ObjectId ObjectTable::Register(Object* o) {
  auto& slots = Slots();
  auto& freeList = FreeList();
  uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = o;
  return ObjectId{index, slots[index].generation};
}

void ObjectTable::Release(ObjectId id) {
  auto& slots = Slots();
  // A stale or repeated release stops here; otherwise the index would enter the free list twice
  // and two objects would share a slot.
  if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
  slots[id.index].object = nullptr;
  // A wrapped generation would revive stale handles; skip 0 so a default id never matches.
  if (++slots[id.index].generation == 0) slots[id.index].generation = 1;
  FreeList().push_back(id.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : Slots()) n += s.object != nullptr;
  return n;
}

Object::Object() : id_(ObjectTable::Register(this)) {}

Object::~Object() { Unregister(); }

void Object::Unregister() {
  ObjectTable::Release(id_);
  // With the id cleared, the destructor's own call after an early Unregister does nothing.
  id_ = ObjectId{};
}

bool Object::IsAlive() const { return ObjectTable::Resolve(id_) == this; }

}  // namespace engine
