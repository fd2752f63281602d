#pragma once
// The one place where the interface's state colours and the faction colours are set; every
// highlight reads them through the static accessors, which fall back to the game's palette
// when no controller is in the scene. Also a one-of-many image highlight and canvas-group
// show/hide.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/foundation/Singleton.h"

namespace Quillon::Core {

using Colour = glm::vec4;

// The game's palette: deep blue glass panels with a bright cyan accent.
struct Palette {
  static constexpr Colour hoverAndSelected{0.42f, 0.83f, 1.0f, 1.0f};
  static constexpr Colour hover{0.20f, 0.28f, 0.42f, 0.98f};
  static constexpr Colour selected{0.13f, 0.60f, 0.92f, 1.0f};
  static constexpr Colour selectedIcon{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Colour defaultPanel{0.09f, 0.12f, 0.20f, 0.95f};
  static constexpr Colour defaultIcon{0.80f, 0.86f, 0.96f, 1.0f};
  static constexpr Colour ally{0.30f, 0.86f, 0.47f, 1.0f};
  static constexpr Colour neutral{0.98f, 0.77f, 0.27f, 1.0f};
  static constexpr Colour enemy{0.97f, 0.33f, 0.33f, 1.0f};
  static constexpr Colour visibleArrow{1.0f, 1.0f, 1.0f, 0.92f};
  static constexpr Colour invisibleArrow{1.0f, 1.0f, 1.0f, 0.0f};
  // Not state colours, but shared by every panel the game builds.
  static constexpr Colour backdrop{0.05f, 0.07f, 0.12f, 0.85f};
  // Panels that open over a screen: opaque, and darker than the buttons on them.
  static constexpr Colour modalPanel{0.045f, 0.06f, 0.105f, 1.0f};
  static constexpr Colour text{0.93f, 0.96f, 1.0f, 1.0f};
  static constexpr Colour disabledIcon{0.45f, 0.50f, 0.60f, 0.55f};
  static constexpr Colour warning{1.0f, 0.42f, 0.30f, 1.0f};
};

class ColourController : public Utilities::Singleton<ColourController> {
 public:
  Colour hoverAndSelectedBtnColour = Palette::hoverAndSelected;
  Colour hoverBtnColour = Palette::hover;
  Colour selectedColour = Palette::selected;
  Colour selectedIconColour = Palette::selectedIcon;
  Colour defaultColour = Palette::defaultPanel;
  Colour defaultIconColour = Palette::defaultIcon;
  Colour allyColour = Palette::ally;
  Colour neutralColour = Palette::neutral;
  Colour enemyColour = Palette::enemy;
  Colour visibleArrowColour = Palette::visibleArrow;
  Colour invisibleArrowColour = Palette::invisibleArrow;

  static inline engine::Ref<engine::ui::Image> SelectedImage;

  static Colour HoverAndSelectedBtnColour();
  static Colour HoverBtnColour();
  static Colour SelectedColour();
  static Colour SelectedIconColour();
  static Colour DefaultColour();
  static Colour DefaultIconColour();
  static Colour AllyColour();
  static Colour NeutralColour();
  static Colour EnemyColour();
  static Colour VisibleArrowColour();
  static Colour InvisibleArrowColour();

  static void UISelectImage(engine::ui::Image* value);
  static void ClearSelectedImage();
  static void SetCanvas(engine::ui::CanvasGroup* group, bool value);
  static void SetCanvasAlpha(engine::ui::CanvasGroup* group, float value);

  void UISelectImageImpl(engine::ui::Image* value);
  void ClearSelectedImageImpl();
  void SetCanvasImpl(engine::ui::CanvasGroup* group, bool value);
  void SetCanvasAlphaImpl(engine::ui::CanvasGroup* group, float value);

 private:
  static ColourController* Live() { return instanceExists() ? instance() : nullptr; }
};

}  // namespace Quillon::Core
