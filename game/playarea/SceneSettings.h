#pragma once
// A scenario's own settings, applied each time its object is enabled: the colours and offset of
// space, the control set, the border's scale, a camera that lets go of what it followed, and the
// start or end of planet creation.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/UIType.h"

class SceneSettings : public engine::Behaviour {
 public:
  static inline bool creationPreviousScene = false;
  // The control set the scenario asks for; the game's interface listens.
  static inline engine::Event<UIType> onSceneSettingsE;
  // A creation scenario starts: the creation tools make their planet at this transform.
  static inline engine::Event<engine::Transform&> onCreationSceneE;

  float borderSize = 1.0f;
  glm::vec2 offset{0.0f};
  // Alpha 0 keeps the background's own palette.
  glm::vec4 spaceColour1{0.0f}, spaceColour2{0.0f}, spaceColour3{0.0f};
  UIType uiType = UIType::Destruction;

 protected:
  void OnEnable() override;
};
