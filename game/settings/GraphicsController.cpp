/*
 * Keeps one static quality level and pushes it to the renderer, the preferences and the listeners.
 * Startup and the settings button both end in SetRendering, which applies whatever the level is at
 * that moment, so the level must be set before it is called. Startup migrates the stored settings
 * first, then reads the level.
 */
#include "game/settings/GraphicsController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "game/foundation/GameInfo.h"

namespace Quillon::Graphics {

float GraphicsController::RenderScaleForLevel(int level, float current) {
  switch (level) {
    case 0:
    case 1: return 0.5f;
    case 2: return 0.75f;
    case 3: return 1.0f;
    // Handing back the current scale makes the caller's SetRenderScale leave it as it was.
    default: return current;
  }
}

void GraphicsController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  sceneObject().DontDestroyOnLoad();
  Migrate();
  SetStartingGraphics();
}

void GraphicsController::OnEnable() {
  // The button raises the press; the controller, a level higher, acts on it.
  onGraphicsCycleRequestedE.RemoveOwner(this);
  // The lambda holds a bare `this`, so it must be removed before the controller goes. Removing
  // first in OnEnable keeps a repeated enable from stepping two levels for one press.
  onGraphicsCycleRequestedE.Add([this] { GraphicsModified(); }, this);
}

void GraphicsController::OnDisable() { onGraphicsCycleRequestedE.RemoveOwner(this); }

void GraphicsController::OnDestroy() {
  OnDisable();
  // The level is static and would outlive the controller, so the active instance resets it; a
  // duplicate being destroyed leaves it alone.
  if (instance() == this) s_graphicsLevel = 1;
  Singleton::OnDestroy();
}

void GraphicsController::Migrate() {
  engine::Preferences& prefs = engine::Preferences::Shared();
  const std::string version(Core::GameVersion());
  if (prefs.GetString(kVersionKey) == version) return;
  // No stored setting has changed its meaning yet; later versions convert here.
  prefs.SetString(kVersionKey, version);
  if (engine::codec::Status saved = prefs.Save(); !saved) engine::Log::Warn("Graphics settings not saved: {}", saved.Error());
}

void GraphicsController::SetStartingGraphics() {
  const int stored = engine::Preferences::Shared().GetInt(kLevelKey, kDefaultStoredLevel);
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With a maximum of 3, a stored 7 becomes 3 and a stored -1 becomes 0; SetRendering then stores
  // the corrected level.
  const int level = std::clamp(stored, 0, std::max(_maximumGraphicsLevel, 0));
  if (level != stored) engine::Log::Warn("Stored graphics level {} is out of range; using {}", stored, level);
  s_graphicsLevel = level;
  SetRendering();
}

void GraphicsController::SetRendering() {
  const int level = s_graphicsLevel;
  // Without an engine or a render system the level is still stored and announced.
  if (engine::Engine::Exists())
    if (auto* render = engine::Engine::Get().GetSystem<engine::RenderSystem>()) {
      render->SetRenderScale(RenderScaleForLevel(level, render->renderScale()));
      render->SetHDR(HdrForLevel(level));
    }
  engine::Preferences& prefs = engine::Preferences::Shared();
  prefs.SetInt(kLevelKey, level);
  if (engine::codec::Status saved = prefs.Save(); !saved) engine::Log::Warn("Graphics settings not saved: {}", saved.Error());
  if (onGraphicsChangedE.HasListeners()) onGraphicsChangedE.Raise(level);
}

void GraphicsController::GraphicsModified() {
  ++s_graphicsLevel;
  // With a maximum of 3, level 3 steps to 4 and wraps to 0.
  if (s_graphicsLevel > _maximumGraphicsLevel) s_graphicsLevel = 0;
  SetRendering();
}

}  // namespace Quillon::Graphics
