/*
 * Fences focus into a panel by switching off `navigable` on the entries outside it. OnEnable puts
 * the panel on a list shared by all panels, remembers the selected object and fences; the first
 * Update moves the focus in; OnDisable undoes this. A panel restores just the entries it switched
 * off itself, which is what lets panels nest.
 */
#include "game/ui/UIPanelFocus.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace Quillon::UI {

using engine::ui::EventSystem;
using engine::ui::Selectable;

bool UIPanelFocus::Contains(const engine::SceneObject* o) const {
  for (const engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (&t->sceneObject() == &sceneObject()) return true;
  return false;
}

bool UIPanelFocus::TakesBack() const {
  // The closing frame is shared by all panels: if the top one closes in frame 50, the one below is
  // now last but refuses until frame 51, so one press can't close both.
  if (lastCloseFrame_ == engine::Time::frameCount()) return false;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (*it) return it->get() == this;
  return false;
}

void UIPanelFocus::OnEnable() {
  std::erase_if(open_, [](const engine::Ref<UIPanelFocus>& p) { return !p; });
  open_.push_back(this);
  EventSystem* es = EventSystem::current();
  opener_ = es ? es->currentSelectedGameObject() : nullptr;
  fenced_.clear();
  for (Selectable* s : Selectable::allSelectables()) {
    // Entries already out of navigation are not recorded, so closing this panel won't switch on
    // what an outer panel had switched off.
    if (Contains(&s->sceneObject()) || !s->navigable) continue;
    s->navigable = false;
    fenced_.push_back(s);
  }
  // The entries inside wake after this component: the focus moves on the panel's first frame.
  selectPending_ = selectOnOpen;
}

void UIPanelFocus::Update() {
  if (!selectPending_) return;
  selectPending_ = false;
  EventSystem* es = EventSystem::current();
  if (!es) return;
  // The player may already have moved into the panel by then.
  if (engine::SceneObject* now = es->currentSelectedGameObject(); now && Contains(now)) return;
  Selectable* first = firstSelected.get();
  // An unset or inactive `firstSelected` falls back to the first usable entry inside; with none,
  // the selection is cleared.
  if (!first || !first->sceneObject().activeInHierarchy())
    for (Selectable* s : Selectable::allSelectables())
      if (Contains(&s->sceneObject()) && s->navigable && s->IsInteractable()) {
        first = s;
        break;
      }
  es->SetSelectedGameObject(first ? &first->sceneObject() : nullptr);
}

void UIPanelFocus::OnDisable() {
  selectPending_ = false;
  std::erase_if(open_, [this](const engine::Ref<UIPanelFocus>& p) { return !p || p.get() == this; });
  lastCloseFrame_ = engine::Time::frameCount();
  for (const engine::Ref<Selectable>& s : fenced_)
    if (Selectable* live = s.get()) live->navigable = true;
  fenced_.clear();
  EventSystem* es = EventSystem::current();
  if (!es) return;
  // The focus goes back where it was, unless it has already moved on outside the panel.
  engine::SceneObject* now = es->currentSelectedGameObject();
  if (now && !Contains(now)) return;
  engine::SceneObject* back = opener_.get();
  // An opener that is gone or hidden by now leaves nothing selected.
  es->SetSelectedGameObject(back && back->activeInHierarchy() ? back : nullptr);
}

}  // namespace Quillon::UI
