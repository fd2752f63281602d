#pragma once
// The background grid of the play area: its colour and intensity live in global shader
// values that the background shader reads. They are restored from the player's preferences
// at start, stored back on request and reset to the configured defaults.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class SetGrid : public engine::Behaviour {
 public:
  static constexpr const char* kColourProperty = "_Grid_Colour";
  static constexpr const char* kIntensityProperty = "_Grid_Intensity";

  static inline engine::Ref<SetGrid> instance;

  engine::Ref<engine::ui::Image> gridColourElement;
  glm::vec4 gridColour{0.35f, 0.55f, 0.85f, 0.35f};
  float gridAlpha = 1.0f;
  // The first one is the grid-intensity slider.
  std::vector<engine::Ref<engine::ui::Slider>> slidersToReset;
  engine::Ref<engine::MeshRenderer> renderer;

  void SetDefaults();
  void SetGridPreferences();
  engine::MeshRenderer* GetRenderer() const { return renderer.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};
