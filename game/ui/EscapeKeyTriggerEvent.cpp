/*
 * Polls Escape in Update, but only while a flag is set; a delayed call sets it after enabling, and
 * disabling clears it.
 */
#include "game/ui/EscapeKeyTriggerEvent.h"

#include "engine/ui/EventSystem.h"

void EscapeKeyTriggerEvent::OnEnable() {
  // A flag or timer left from earlier would cut the new delay short.
  StopListeningKeys();
  CancelInvoke();
  Invoke("EnableListeningKeys", _delayEnableKeyListening, [this] { EnableListeningKeys(); });
}

void EscapeKeyTriggerEvent::OnDisable() {
  StopListeningKeys();
  CancelInvoke();
}

void EscapeKeyTriggerEvent::EnableListeningKeysDelay() {
  sceneObject().SetActive(true);
  Invoke("EnableListeningKeys", _delayEnableKeyListening, [this] { EnableListeningKeys(); });
}

void EscapeKeyTriggerEvent::Update() {
  if (!_startListeningKeys) return;
  const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  if (es && es->input().KeyDown(engine::ui::UiKey::Escape) && OnEscapeEvent) OnEscapeEvent();
}
