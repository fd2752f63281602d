/*
 * Switches a toggle and keeps its group to at most one on. Clicks, submits and setters all end in
 * Set, which turns the group's other toggles off through NotifyToggleOn; those calls pass false,
 * so they don't call back into the group.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = group;
  if (group) {
    group->Register(this);
    // A toggle that joins while on wins, and the others go off without events.
    if (isOn_) group->NotifyToggleOn(this, false);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
  Selectable::OnDestroy();
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  Set(!isOn_, true);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  // Stored before the group is told, so a neighbour's listener, which runs first, already sees
  // this toggle on.
  isOn_ = value;
  if (isOn_)
    if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Indexed because a listener may change toggles_ while the loop runs.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (t && t != on && t->isOn()) t->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& r : toggles_)
    if (r && r->isOn()) return r.get();
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get()) t->Set(false, notify);
}

}  // namespace engine::ui
