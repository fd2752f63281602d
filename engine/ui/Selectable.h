#pragma once
// Base of every widget the player can point at, press and reach by keyboard or controller.
// It tracks hover, press and selection and tints its target graphic by state; arrow-key
// moves go to the nearest selectable in that direction unless an explicit neighbour is set.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  struct Tints {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 selected{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  Ref<Graphic> targetGraphic;
  Tints tints;
  bool interactable = true;
  // Explicit neighbours; empty ones fall back to the nearest in that direction.
  Ref<Selectable> selectOnLeft, selectOnRight, selectOnUp, selectOnDown;
  // When false the widget is skipped by keyboard navigation (still clickable).
  bool navigable = true;

  // Interactable itself and under interactable canvas groups.
  bool IsInteractable() const;
  State currentState() const { return state_; }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }

  Selectable* FindSelectable(glm::vec2 direction) const;
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;
  void Select();

  // Every enabled selectable, for navigation.
  static const std::vector<Selectable*>& allSelectables() { return all_; }
  glm::vec2 screenCentre() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnSelect(BaseEventData&) override;
  void OnDeselect(BaseEventData&) override;
  void OnMove(AxisEventData&) override;

 protected:
  void RefreshState();

 private:
  static inline std::vector<Selectable*> all_;
  State state_ = State::Normal;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine::ui
