/*
 * Declares a menu item whose backgrounds follow a toggle's state and the pointer. State arrives
 * through SetColour and hover through the pointer callbacks. Enabling and disabling both clear the
 * selected state.
 */
#pragma once
// Hover and on/off colours for a toggle in a menu (weapon and category toggles).
#include "engine/core/Core.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

class UIToggleMenuItem : public engine::Behaviour,
                         public engine::ui::IPointerEnterHandler,
                         public engine::ui::IPointerExitHandler {
 public:
  engine::Ref<engine::ui::Image> _iconBackground;
  engine::Ref<engine::ui::Image> _textBackground;
  float _delayOnSelect = 0.6f;
  // White until Awake records the authored colour; an image assigned after Awake would be restored
  // to white.
  glm::vec4 _originalIconColour{1.0f};
  glm::vec4 _originalTextColour{1.0f};
  engine::Ref<engine::ui::Toggle> _thisToggle;
  bool _onHover = false;
  // The state last shown, which can differ from the toggle's own isOn.
  bool _selected = false;

  void SetColour(bool isOn);
  void SetSelectedColour();
  void RestoreOriginalColours();

  void OnPointerEnter(engine::ui::PointerEventData&) override;
  void OnPointerExit(engine::ui::PointerEventData&) override;

 protected:
  void Awake() override;
  void OnEnable() override { RestoreOriginalColours(); }
  void OnDisable() override { RestoreOriginalColours(); }

 private:
  void Paint(glm::vec4 c);
};
