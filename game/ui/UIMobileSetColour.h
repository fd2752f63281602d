#pragma once
// Gives a menu entry the highlight colour at rest while the player is likely to use keys, so
// the entry to press reads at a glance, and hands the entry its own colours back at the first
// key press. Phones (and any run whose last input was a touch) keep the authored colours: a
// touch screen has no focus to show.
#include <glm/glm.hpp>

#include "engine/core/Core.h"

class UIMobileSetColour : public engine::Behaviour {
 public:
  glm::vec4 _originalIconColour{1.0f};
  glm::vec4 _originalTextColour{1.0f};
  bool _usedKeyboard = false;

  // A phone operating system: decided when the game is built, not guessed from the processor.
  static constexpr bool kTouchPlatform =
#if defined(__ANDROID__) || defined(VC_IOS)
      true;
#else
      false;
#endif
  bool highlighted() const { return highlighted_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Restore();
  bool highlighted_ = false;
};
