/*
 * Turns each frame's input into handler callbacks on UI objects. Process reads the input, then
 * runs the mouse and each touch through ProcessPointer, which raycasts, updates the hover and
 * steps the press, drag and release state kept in that pointer's PointerRecord. Navigation runs
 * last and works on selected_, so it sees a selection changed by this frame's pointers. hits_ is
 * one buffer refilled for each pointer, so its contents hold only for that pointer's turn.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

void EventSystem::Awake() {
  // The first system to wake becomes the current one; later ones leave it in place.
  if (!current_) current_ = this;
  hits_.reserve(64);
  chainScratch_.reserve(32);
  for (PointerRecord& r : pointers_) r.hoverChain.reserve(32);
}

void EventSystem::OnDestroy() {
  if (current_.get() == this) current_.Reset();
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  // A select callback that selects something else would recurse; the outer call wins.
  if (selecting_) return;
  if (selected_.get() == object) return;
  selecting_ = true;
  BaseEventData e;
  // Sent before selected_ changes, so a deselect handler still sees the old selection, while a
  // select handler sees the new one.
  Execute<IDeselectHandler>(selected_.get(), [&](IDeselectHandler& h) { h.OnDeselect(e); });
  selected_ = object;
  Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(e); });
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return PointerEnterObject(pointerId) != nullptr; }

SceneObject* EventSystem::PointerEnterObject(int pointerId) const {
  for (const PointerRecord& r : pointers_)
    if (r.inUse && r.id == pointerId) return r.hovered.get();
  return nullptr;
}

void EventSystem::RaycastAll(glm::vec2 p, std::vector<RaycastResult>& out) {
  out.clear();
  int depth = 0;
  traversal_.ForEachGraphic([&](Graphic& g, const CanvasGroup::Effect& e) {
    // Counts each graphic visited, including those that take no hits, so a depth is the place in
    // the whole traversal, starting at 1.
    ++depth;
    if (!g.raycastTarget || !e.blocksRaycasts) return;
    if (g.RaycastHit(p)) out.push_back({&g.sceneObject(), &g, depth});
  });
  // The graphic visited last comes first, and ProcessPointer takes the front entry as its target.
  // Hits at depths 2 and 5 come out as 5, 2.
  std::reverse(out.begin(), out.end());
}

EventSystem::PointerRecord& EventSystem::RecordFor(int id) {
  for (PointerRecord& r : pointers_)
    if (r.inUse && r.id == id) return r;
  for (PointerRecord& r : pointers_)
    if (!r.inUse) {
      // A reused record must lose its former pointer's press, drag and hover, or the new one would
      // finish a gesture it never began.
      r.inUse = true;
      r.ended = false;
      r.id = id;
      r.pressed = r.dragging = r.eligibleForClick = false;
      r.hovered.Reset();
      r.press.Reset();
      r.click.Reset();
      r.drag.Reset();
      r.hoverChain.clear();
      return r;
    }
  // More fingers than records: reuse the last one rather than fail.
  return pointers_.back();
}

PointerEventData EventSystem::MakeEvent(const PointerRecord& r) const {
  PointerEventData e;
  e.pointerId = r.id;
  e.position = r.position;
  e.pressPosition = r.pressPosition;
  e.dragging = r.dragging;
  e.pointerEnter = r.hovered.get();
  e.pointerPress = r.press.get();
  return e;
}

void EventSystem::Process() {
  if (inputSource) inputSource->Read(input_);

  // Lifted fingers stay reported through the frame they ended in, then are dropped.
  for (PointerRecord& r : pointers_)
    if (r.inUse && r.ended) r.inUse = false;

  if (input_.mousePresent)
    ProcessPointer(RecordFor(kMousePointerId), input_.mousePosition, input_.mouseDown, input_.mouseHeld, input_.mouseUp);

  for (int i = 0; i < input_.touchCount; ++i) {
    const UiTouch& t = input_.touches[static_cast<size_t>(i)];
    PointerRecord& r = RecordFor(t.fingerId);
    // A touch counts as held until the frame it ends, where the release takes over.
    ProcessPointer(r, t.position, t.began, !t.ended, t.ended);
    if (t.ended) {
      // Exit callbacks go out now, but the finger still reads as over the UI this frame so
      // that game code polling after us does not treat the lift as a tap on the world.
      Ref<SceneObject> last = r.hovered;
      ExitAll(r);
      r.hovered = last;
      r.ended = true;
    }
  }
  // Touches that vanished without an end (focus loss) are cleaned up too.
  for (PointerRecord& r : pointers_) {
    if (!r.inUse || r.ended || r.id == kMousePointerId) continue;
    if (!input_.FindTouch(r.id)) {
      ExitAll(r);
      r.inUse = false;
    }
  }

  // Runs after the pointers, so a click that clears the selection also stops the keys from acting
  // on it this frame.
  if (sendNavigationEvents) ProcessNavigation();
}

// Compares the old and new chains, each running from the hovered object up to its root, and
// notifies only the differences. Moving between two siblings exits one and enters the other while
// their shared parent hears nothing. Exits go from the innermost object outwards, enters from the
// outermost inwards. A null `top` exits the whole chain, which is how ExitAll works.
void EventSystem::UpdateHover(PointerRecord& r, SceneObject* top, PointerEventData& e) {
  chainScratch_.clear();
  for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent()) chainScratch_.push_back(&t->sceneObject());
  auto contains = [](const std::vector<Ref<SceneObject>>& v, const Ref<SceneObject>& o) {
    return std::find(v.begin(), v.end(), o) != v.end();
  };
  for (const Ref<SceneObject>& old : r.hoverChain)
    if (old && !contains(chainScratch_, old))
      Execute<IPointerExitHandler>(old.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  for (auto it = chainScratch_.rbegin(); it != chainScratch_.rend(); ++it)
    if (*it && !contains(r.hoverChain, *it))
      Execute<IPointerEnterHandler>(it->get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  // hoverChain must stay unchanged until both loops are done, since each compares against it. The
  // swap also keeps both buffers allocated.
  r.hoverChain.swap(chainScratch_);
  r.hovered = top;
}

void EventSystem::ExitAll(PointerRecord& r) {
  PointerEventData e = MakeEvent(r);
  UpdateHover(r, nullptr, e);
}

// Runs hover, press, drag and release in that order. When a press and its release arrive in the
// same frame, the drag step is skipped and the other two both run, so a quick click still
// registers.
void EventSystem::ProcessPointer(PointerRecord& r, glm::vec2 position, bool down, bool held, bool up) {
  const glm::vec2 delta = position - r.position;
  r.position = position;
  RaycastAll(position, hits_);
  SceneObject* top = hits_.empty() ? nullptr : hits_.front().object;
  PointerEventData e = MakeEvent(r);
  e.delta = delta;
  UpdateHover(r, top, e);
  e.pointerEnter = top;

  if (down) {
    r.pressed = true;
    r.pressPosition = position;
    r.dragging = false;
    r.eligibleForClick = true;
    e.pressPosition = position;
    // Pressing anything that cannot be selected clears the selection, as clicking away should.
    SceneObject* selectTarget = GetEventHandler<ISelectHandler>(top);
    // Done before OnPointerDown, so an object that selects itself in that callback keeps the
    // selection.
    if (selectTarget != selected_.get()) SetSelectedGameObject(nullptr);
    SceneObject* pressTarget = GetEventHandler<IPointerDownHandler>(top);
    Execute<IPointerDownHandler>(pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    SceneObject* clickTarget = GetEventHandler<IPointerClickHandler>(top);
    // An object that handles clicks but not presses still becomes the press target, so
    // pointerPress is set for it.
    r.press = pressTarget ? pressTarget : clickTarget;
    r.click = clickTarget;
    r.drag = GetEventHandler<IDragHandler>(top);
  }

  e.pointerPress = r.press.get();
  // A drag cannot begin in the frame of the press itself.
  if (r.pressed && held && !down) {
    // Measured in a straight line from the press point: with a threshold of 10, moving from (100,
    // 100) to (106, 108) is exactly 10 and starts the drag.
    if (!r.dragging && r.drag && glm::length(position - r.pressPosition) >= dragThreshold) {
      r.dragging = true;
      e.dragging = true;
      Execute<IBeginDragHandler>(r.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      // Another object takes over the gesture, as when a list is dragged by one of its buttons.
      // The pressed object gets its OnPointerUp now and loses the click, and clearing `press`
      // prevents a second one on release. When one object handles both, it keeps the press and can
      // still be clicked.
      if (r.drag != r.press) {
        Execute<IPointerUpHandler>(r.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        r.eligibleForClick = false;
        r.press.Reset();
      }
    }
    // Also runs in the frame the drag begins, right after OnBeginDrag, but not while the pointer
    // rests.
    if (r.dragging && delta != glm::vec2(0.0f))
      Execute<IDragHandler>(r.drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }

  // The order is up, click, end of drag. A release without a recorded press does nothing.
  if (up && r.pressed) {
    Execute<IPointerUpHandler>(r.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* clickTarget = GetEventHandler<IPointerClickHandler>(top);
    // The click counts only if the release finds the same click target as the press did, so
    // sliding off before letting go cancels it.
    if (r.eligibleForClick && r.click && r.click.get() == clickTarget)
      Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (r.dragging) Execute<IEndDragHandler>(r.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    r.pressed = r.dragging = r.eligibleForClick = false;
    r.press.Reset();
    r.click.Reset();
    r.drag.Reset();
  }
}

Selectable* EventSystem::NextInReadingOrder(const Selectable* from, bool backwards) const {
  // Reading order: rows from the top of the screen, left to right within a row.
  auto key = [](const Selectable* s) {
    const glm::vec2 c = s->screenCentre();
    // Centres within the same 8-unit band count as one row: y 401 and 403 both round to 50 and are
    // then ordered by x. The minus sign puts higher rows first, as screen y runs up.
    return std::pair<float, float>(-std::round(c.y / 8.0f), c.x);
  };
  const auto fromKey = key(from);
  Selectable* best = nullptr;
  Selectable* wrap = nullptr;
  for (Selectable* s : Selectable::allSelectables()) {
    if (s == from || !s->navigable || !s->IsInteractable() || !s->sceneObject().activeInHierarchy()) continue;
    const auto k = key(s);
    const bool after = backwards ? k < fromKey : fromKey < k;
    // `best` is the nearest candidate past `from` in the direction of travel. `wrap` is the first
    // candidate in that direction overall, used when nothing lies beyond. With no other candidate
    // the result is null.
    if (after && (!best || (backwards ? key(best) < k : k < key(best)))) best = s;
    if (!wrap || (backwards ? key(wrap) < k : k < key(wrap))) wrap = s;
  }
  return best ? best : wrap;
}

void EventSystem::ProcessNavigation() {
  SceneObject* sel = selected_.get();
  if (!sel || !sel->activeInHierarchy()) {
    // Forgetting the direction stops a key that is still held from repeating on the next object
    // selected.
    heldDirection_ = -1;
    return;
  }
  if (input_.KeyDown(UiKey::Tab)) {
    if (Selectable* from = sel->GetComponent<Selectable>())
      if (Selectable* next = NextInReadingOrder(from, input_.KeyHeld(UiKey::Shift))) next->Select();
    // Tab, submit and movement exclude one another, so one frame sends at most one of them, in
    // that priority.
    return;
  }
  if (input_.KeyDown(UiKey::Return) || input_.KeyDown(UiKey::Space)) {
    BaseEventData e;
    Execute<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(e); });
    return;
  }
  // The order must match MoveDirection, because the index is cast to it below.
  static constexpr UiKey keys[4] = {UiKey::Left, UiKey::Up, UiKey::Right, UiKey::Down};
  int dir = -1;
  bool fresh = false;
  for (int i = 0; i < 4; ++i)
    if (input_.KeyDown(keys[i])) {
      dir = i;
      fresh = true;
      break;
    }
  // Only a direction whose press was seen here can repeat, and only while its key stays held.
  if (dir < 0 && heldDirection_ >= 0 && input_.KeyHeld(keys[heldDirection_])) dir = heldDirection_;
  if (dir < 0) {
    heldDirection_ = -1;
    return;
  }
  bool send = fresh;
  if (fresh) {
    heldDirection_ = dir;
    repeatTimer_ = repeatDelay;
  } else {
    repeatTimer_ -= Time::unscaledDeltaTime();
    if (repeatTimer_ <= 0.0f) {
      send = true;
      // Adding the rate instead of resetting carries the overshoot forward: with a rate of 0.1, a
      // timer at -0.02 becomes 0.08. At most one repeat goes out per call, however long the frame.
      repeatTimer_ += repeatRate;
    }
  }
  if (!send) return;
  AxisEventData e;
  e.moveDir = static_cast<MoveDirection>(dir);
  e.repeat = !fresh;
  Execute<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(e); });
}

}  // namespace engine::ui
