#pragma once
// Clears the UI's selection when its button is clicked, so the entry does not stay lit.
#include "engine/core/Core.h"
#include "engine/ui/EventData.h"

class UIButtonDeselectOnClick : public engine::Behaviour, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(engine::ui::PointerEventData&) override { Deselect(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void Deselect();
  engine::EventToken token_ = 0;
};
