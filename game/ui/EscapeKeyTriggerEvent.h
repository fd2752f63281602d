#pragma once
// Escape closes the menu this sits in. Listening starts a moment after the menu is enabled,
// so the key press that opened a menu cannot also close it.
#include <functional>

#include "engine/core/Core.h"

class EscapeKeyTriggerEvent : public engine::Behaviour {
 public:
  std::function<void()> OnEscapeEvent;
  float _delayEnableKeyListening = 0.6f;
  bool _startListeningKeys = false;

  void EnableListeningKeys() { _startListeningKeys = true; }
  void StopListeningKeys() { _startListeningKeys = false; }
  void EnableListeningKeysDelay();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};
