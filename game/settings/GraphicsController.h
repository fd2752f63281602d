#pragma once
// The picture quality the player chose: a level from 0 to `_maximumGraphicsLevel` that sets the
// world's render scale and high-dynamic-range drawing, stored under "Resolution". The stored
// level is applied on every start, clamped into range, so the settings button always shows
// what is in effect. "Version" records the game version that last started and serves only to
// migrate stored settings. Kept across scene loads.
//
//   level  render scale  HDR
//   0      0.5           off
//   1      0.5           on
//   2      0.75          on
//   3      1.0           on
// A level above 3 (with a larger maximum) keeps the render scale and draws in HDR.
#include <string_view>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"

namespace Quillon::Graphics {

class GraphicsController : public Utilities::Singleton<GraphicsController> {
 public:
  static constexpr std::string_view kLevelKey = "Resolution";
  static constexpr std::string_view kVersionKey = "Version";
  static constexpr int kDefaultStoredLevel = 3;
  static constexpr float kTargetFrameRate = 60.0f;

  using GraphicsChangedHandler = void(int);
  static inline engine::Event<int> onGraphicsChangedE;
  // Raised by the settings button; the enabled controller steps to the next level.
  static inline engine::Event<> onGraphicsCycleRequestedE;

  int _maximumGraphicsLevel = 3;

  // The level in effect; 1 before any has been applied.
  static int graphicsLevel() { return s_graphicsLevel; }

  // Next level, wrapping past the maximum to 0.
  void GraphicsModified();
  // Applies the stored level, clamped to [0, maximum].
  void SetStartingGraphics();
  // Applies graphicsLevel(): render scale, HDR, stored level, then the event.
  void SetRendering();

  static float RenderScaleForLevel(int level, float current);
  static bool HdrForLevel(int level) { return level > 0; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Migrate();
  static inline int s_graphicsLevel = 1;
};

}  // namespace Quillon::Graphics
