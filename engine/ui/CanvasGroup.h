#pragma once
// Fades, disables or makes click-through a whole subtree of UI elements.
#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the groups above from affecting this subtree.
  bool ignoreParentGroups = false;

  // The combined effect of every group from `object` up to its root.
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectOn(const SceneObject& object);
};

}  // namespace engine::ui
