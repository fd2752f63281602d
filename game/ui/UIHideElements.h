#pragma once
// Fades the whole control layer out and back in so the player can watch the scene unobstructed.
// Taps on the play field count only while the controls are shown and settled.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Quillon::UI {

class UIHideElements : public engine::Behaviour {
 public:
  enum class UILayout { Default = 0, Hide = 1 };

  // A fade takes half a second of real time, whatever the game speed.
  static constexpr float kFadeSpeed = 2.0f;

  std::vector<engine::Ref<engine::ui::CanvasGroup>> _objectsToFade;
  // Not faded out; its image and its first child's image show the state.
  engine::Ref<engine::ui::CanvasGroup> _uiHideButton;
  // The button's caption says what a press will do.
  engine::Ref<engine::ui::Text> _uiHideLabel;
  // Localisation keys.
  std::string hideText = "game.hide";
  std::string showText = "game.show";
  UILayout _currentLayout = UILayout::Default;
  UILayout _targetLayout = UILayout::Default;
  float _transition = 0.0f;

  // The most recently created one.
  static UIHideElements* instance() { return s_instance.get(); }
  // True when there is none, or it is shown and settled.
  static bool LayoutIsDefault();

  void HideLayout();
  void ShowLayout();
  // Toggles between the layouts when `_layoutIndex` is 0; ignored while a fade runs.
  void SetLayout(int _layoutIndex);
  bool IsInTransition() const { return _transition > 0.0001f && _transition < 0.9999f; }
  bool fading() const { return _currentLayout != _targetLayout; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void AdvanceFade();
  // Where the groups stand now, 0 hidden to 1 shown.
  float ShownAmount() const;
  void Recolour(bool hidden);

  static inline engine::Ref<UIHideElements> s_instance;
};

}  // namespace Quillon::UI
