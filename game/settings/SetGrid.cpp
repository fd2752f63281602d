/*
 * Treats the global shader values as the live state and the preferences as their copy. Awake loads
 * the preferences into the globals, SetGridPreferences copies them back, and SetDefaults
 * overwrites the globals and then stores them.
 */
#include "game/settings/SetGrid.h"

#include "engine/platform/Preferences.h"
#include "engine/render/Shader.h"

namespace {
constexpr const char* kKeys[4] = {"GridColourR", "GridColourG", "GridColourB", "GridColourA"};
constexpr const char* kAlphaKey = "GridAlpha";
}  // namespace

void SetGrid::Awake() {
  if (instance && instance.get() != this) {
    // Only the component goes: the object may carry the grid itself.
    engine::Destroy(this);
    return;
  }
  instance = this;
  engine::Preferences& prefs = engine::Preferences::Shared();
  glm::vec4 c;
  // Each channel falls back by itself to `gridColour`, which is not written here and so stays the
  // default for SetDefaults.
  for (int i = 0; i < 4; ++i) c[i] = prefs.GetFloat(kKeys[i], gridColour[i]);
  if (auto* e = gridColourElement.get()) e->colour = c;
  engine::Shader::SetGlobalColour(kColourProperty, c);
  engine::Shader::SetGlobalFloat(kIntensityProperty, prefs.GetFloat(kAlphaKey, gridAlpha));
  renderer = GetComponent<engine::MeshRenderer>();
}

void SetGrid::OnDestroy() {
  // A duplicate removed by Awake must not clear the surviving instance.
  if (instance.get() == this) instance.Reset();
}

void SetGrid::SetDefaults() {
  engine::Shader::SetGlobalFloat(kIntensityProperty, gridAlpha);
  engine::Shader::SetGlobalColour(kColourProperty, gridColour);
  if (!slidersToReset.empty())
    if (auto* s = slidersToReset.front().get()) s->SetValue(gridAlpha);
  // Reads the globals back, so it has to follow the two writes above.
  SetGridPreferences();
}

void SetGrid::SetGridPreferences() {
  const glm::vec4 c = engine::Shader::GetGlobalColour(kColourProperty);
  if (auto* e = gridColourElement.get()) e->colour = c;
  engine::Preferences& prefs = engine::Preferences::Shared();
  for (int i = 0; i < 4; ++i) prefs.SetFloat(kKeys[i], c[i]);
  prefs.SetFloat(kAlphaKey, engine::Shader::GetGlobalFloat(kIntensityProperty));
  if (!prefs.Save()) engine::Log::Warn("grid preferences not saved");
}
