/*
 * Ties a volume slider, its mute button and its icon to one audio channel. A subclass's Start
 * loads the saved volume into the slider and the audio controller, then calls the base Start,
 * which attaches the listeners. From then on slider changes reach VolumeUpdated, which the
 * subclasses override to pass the volume on and refresh the icon.
 */
#include "game/ui/UISliderBase.h"

#include "engine/ui/EventSystem.h"
#include "engine/input/Input.h"
#include "game/settings/SaveGame.h"
#include "game/audio/AudioController.h"

using Quillon::Audio::AudioController;

namespace {
// Null when no controller exists; callers then skip the audio call and the slider and icon still
// respond.
AudioController* Audio() { return AudioController::instanceExists() ? AudioController::instance() : nullptr; }
}  // namespace

void UISliderBase::UpdateIcon() {
  engine::ui::Image* icon = _icon.get();
  engine::ui::Slider* s = _slider.get();
  if (icon && s) icon->sprite = s->value() > kMuted ? _audioOn : _audioOff;
}

void UISliderBase::Start() {
  UpdateIcon();
  _btn = GetComponent<engine::ui::Button>();
  if (auto* b = _btn.get()) clickToken_ = b->onClick.Add([this] { OnButtonPressed(); });
  if (auto* s = _slider.get()) valueToken_ = s->onValueChanged.Add([this](float v) { VolumeUpdated(v); });
}

void UISliderBase::OnDestroy() {
  // The listeners capture `this`, so they must come off before the component goes.
  if (auto* b = _btn.get()) b->onClick.Remove(clickToken_);
  if (auto* s = _slider.get()) s->onValueChanged.Remove(valueToken_);
}

void UISliderBase::OnButtonPressed() {
  engine::ui::Slider* s = _slider.get();
  if (!s) return;
  // The earlier level is not remembered: 0.4 goes to 0.01, and the next press gives 1.0.
  const float v = s->value() > kMuted ? kMuted : 1.0f;
  // Set silently and reported by hand, so one press means one VolumeUpdated.
  s->SetValueWithoutNotify(v);
  VolumeUpdated(v);
}

void UISliderBase::Update() {
  engine::ui::Slider* s = _slider.get();
  const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  if (!s || !es || es->currentSelectedGameObject() != &s->sceneObject()) return;
  using engine::Input;
  using engine::KeyCode;
  // Held keys step the value each frame; the lowering keys win when both directions are down.
  if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) s->SetValue(s->value() - 0.01f);
  else if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) s->SetValue(s->value() + 0.01f);
}

void UISliderMusic::Start() {
  if (auto* s = _slider.get()) {
    // Done before the base attaches its listener, and without notifying, so loading the saved
    // volume isn't taken for a change; the controller is therefore set directly.
    s->SetValueWithoutNotify(SaveGame::GetMusicVolume());
    if (AudioController* a = Audio()) a->SetMusicVolume(s->value());
  }
  UpdateIcon();
  UISliderBase::Start();
}

void UISliderMusic::VolumeUpdated(float volume) {
  if (AudioController* a = Audio()) a->SetMusicVolume(volume);
  UpdateIcon();
}

void UISliderMusic::OnButtonPressed() {
  UISliderBase::OnButtonPressed();
  if (AudioController* a = Audio()) a->PlayButtonSound();
}

void UISliderSoundEffect::Start() {
  if (auto* s = _slider.get()) {
    s->SetValueWithoutNotify(SaveGame::GetSfxVolume());
    if (AudioController* a = Audio()) a->SetSoundEffectsVolume(s->value());
  }
  UpdateIcon();
  UISliderBase::Start();
}

void UISliderSoundEffect::VolumeUpdated(float volume) {
  if (AudioController* a = Audio()) a->SetSoundEffectsVolume(volume);
  UpdateIcon();
}

void UISliderSoundEffect::OnButtonPressed() {
  UISliderBase::OnButtonPressed();
  // No click when the press has just muted the effects.
  if (auto* s = _slider.get(); s && s->value() > kMuted)
    if (AudioController* a = Audio()) a->PlayButtonSound();
}
