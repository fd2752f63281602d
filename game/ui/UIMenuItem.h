#pragma once
// Colours a menu entry's backgrounds on hover and selection, so keyboard and controller
// users see where they are; the event system's select and pointer callbacks drive it.
#include "engine/core/Core.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"

class UIMenuItem : public engine::Behaviour,
                   public engine::ui::ISelectHandler,
                   public engine::ui::IDeselectHandler,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler {
 public:
  engine::Ref<engine::ui::Image> _iconBackground;
  engine::Ref<engine::ui::Image> _textBackground;
  float _delayOnSelect = 0.6f;
  glm::vec4 originalIconColour{1.0f};
  glm::vec4 originalTextColour{1.0f};
  bool _onHover = false;

  virtual void OnSelect();
  virtual void OnDeselect();
  void RestoreOriginalColours();
  void OnSelectDelay();

  void OnSelect(engine::ui::BaseEventData&) override { OnSelect(); }
  void OnDeselect(engine::ui::BaseEventData&) override { OnDeselect(); }
  void OnPointerEnter(engine::ui::PointerEventData&) override;
  void OnPointerExit(engine::ui::PointerEventData&) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool IsSelectedObject() const;
  void Paint(glm::vec4 c);
};
