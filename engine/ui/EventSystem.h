#pragma once
// Turns pointer, touch and key input into UI callbacks: hover (enter/exit), down, up,
// click and drag per pointer (the mouse and each finger id), the selected object with its
// select/deselect callbacks, and navigation (arrows move, Tab cycles in reading order,
// Return/Space submit). It runs before game components so that "is the pointer over the
// UI" answers for the current frame. Its lists are reused, so a frame does not allocate.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"

namespace engine::ui {

class Graphic;
class Selectable;

struct RaycastResult {
  // Valid during the frame it was produced in.
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  int depth = 0;  // draw position; higher is on top
};

class EventSystem : public Behaviour {
 public:
  static constexpr int executionOrder = -1000;

  static EventSystem* current() { return current_.get(); }

  // Not owned; when null the state in input() is used as it is (tests write it directly).
  UiInputSource* inputSource = nullptr;
  UiInputState& input() { return input_; }
  const UiInputState& input() const { return input_; }
  // Pixels a press must move before it becomes a drag.
  float dragThreshold = 10.0f;
  bool sendNavigationEvents = true;
  // Held arrow keys repeat after a delay, in real seconds.
  float repeatDelay = 0.5f;
  float repeatRate = 0.12f;

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(SceneObject* object);
  // True while the pointer (mouse by default, or a finger id) is over a UI hit target.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // The object the pointer hovers, or null.
  SceneObject* PointerEnterObject(int pointerId = kMousePointerId) const;

  // Everything under a screen point that takes hits, topmost first, into `out` (cleared).
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);

  // Reads input and sends this frame's events; Update calls it.
  void Process();

  void Awake() override;
  void OnDestroy() override;
  void Update() override { Process(); }

  // Calls `f(handler)` on every enabled component of `o` that implements H; true if any did.
  template <class H, class F>
  static bool Execute(SceneObject* o, F&& f);
  // The first object from `o` up its parents that has an H handler.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* o);

 private:
  struct PointerRecord {
    int id = kMousePointerId;
    bool inUse = false;
    bool ended = false;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<SceneObject> hovered;
    Ref<SceneObject> press;
    Ref<SceneObject> click;
    Ref<SceneObject> drag;
    std::vector<Ref<SceneObject>> hoverChain;
  };

  PointerRecord& RecordFor(int id);
  void ProcessPointer(PointerRecord& r, glm::vec2 position, bool down, bool held, bool up);
  void UpdateHover(PointerRecord& r, SceneObject* top, PointerEventData& e);
  void ExitAll(PointerRecord& r);
  void ProcessNavigation();
  Selectable* NextInReadingOrder(const Selectable* from, bool backwards) const;
  PointerEventData MakeEvent(const PointerRecord& r) const;

  static inline Ref<EventSystem> current_;
  UiInputState input_;
  UiTraversal traversal_;
  std::vector<RaycastResult> hits_;
  std::vector<Ref<SceneObject>> chainScratch_;
  std::array<PointerRecord, 11> pointers_{};
  Ref<SceneObject> selected_;
  bool selecting_ = false;
  float repeatTimer_ = 0.0f;
  int heldDirection_ = -1;
};

}  // namespace engine::ui

#include "engine/core/SceneObject.h"

template <class H, class F>
bool engine::ui::EventSystem::Execute(SceneObject* o, F&& f) {
  if (!o || o->destroyed()) return false;
  bool any = false;
  // Handlers may add or destroy components; index-based, skipping what died meanwhile.
  for (size_t i = 0; i < o->componentCount(); ++i) {
    Component* c = o->componentAt(i);
    if (!c || !c->IsAlive() || !c->isActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) {
      f(*h);
      any = true;
    }
  }
  return any;
}

template <class H>
engine::SceneObject* engine::ui::EventSystem::GetEventHandler(SceneObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    SceneObject& s = t->sceneObject();
    for (size_t i = 0; i < s.componentCount(); ++i) {
      Component* c = s.componentAt(i);
      if (c && c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return &s;
    }
  }
  return nullptr;
}
