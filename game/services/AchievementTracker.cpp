#include "game/services/AchievementTracker.h"

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "game/services/Achievements.h"
#include "game/services/CloudController.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::Cloud {

namespace {

double Share(std::string_view id, int count) {
  const AchievementDef* def = FindAchievement(id);
  const int steps = def ? std::max(def->steps, 1) : 1;
  return 100.0 * std::min(count, steps) / steps;
}

}  // namespace

void AchievementTracker::OnEnable() {
  s_live = this;
  VoxelObject::onImpactE.Add(this, &AchievementTracker::Impact);
  VoxelObject::onShatterE.Add(this, &AchievementTracker::Shatter);
  Weapons::WeaponController::onWeaponFiredE.Add(this, &AchievementTracker::WeaponFired);
}

void AchievementTracker::OnDisable() {
  Flush();
  VoxelObject::onImpactE.RemoveOwner(this);
  VoxelObject::onShatterE.RemoveOwner(this);
  Weapons::WeaponController::onWeaponFiredE.RemoveOwner(this);
  if (s_live.get() == this) s_live.Reset();
}

void AchievementTracker::Update() {
  sinceReport_ += engine::Time::unscaledDeltaTime();
  if (pendingImpacts_ > 0 && sinceReport_ >= reportInterval) Flush();
}

void AchievementTracker::Impact() {
  // The first crater is reported at once; the count waits for the next report.
  if (pendingImpacts_++ == 0 && engine::Preferences::Shared().GetInt(kImpactsKey, 0) == 0) Flush();
}

void AchievementTracker::Flush() {
  sinceReport_ = 0.0f;
  if (pendingImpacts_ == 0) return;
  auto& prefs = engine::Preferences::Shared();
  const int total = prefs.GetInt(kImpactsKey, 0) + pendingImpacts_;
  pendingImpacts_ = 0;
  prefs.SetInt(kImpactsKey, total);
  CloudController::UnlockAchievement(GPGSIds::first_crater);
  CloudController::ReportProgress(GPGSIds::hundred_craters, Share(GPGSIds::hundred_craters, total));
  (void)prefs.Save();
}

void AchievementTracker::Shatter() { CloudController::UnlockAchievement(GPGSIds::planet_shattered); }

// A held weapon fires every frame: report once. The creator's brush is not a weapon to the player.
void AchievementTracker::WeaponFired(Weapons::WeaponType) {
  if (weaponFired_ || Weapons::WeaponController::_selectedWeapon == &Weapons::TerraformerWeapon()) return;
  weaponFired_ = true;
  CloudController::UnlockAchievement(GPGSIds::first_weapon);
}

void AchievementTracker::ScenarioOpened(const std::string& name) {
  if (s_live) s_live->Opened(name);
}

void AchievementTracker::Opened(const std::string& name) {
  if (name.empty()) return;
  auto& prefs = engine::Preferences::Shared();
  std::string seen = prefs.GetString(kScenariosKey);
  int count = 0;
  bool known = false;
  std::size_t start = 0;
  while (start < seen.size()) {
    const std::size_t end = std::min(seen.find('\n', start), seen.size());
    if (end > start) ++count;
    if (seen.compare(start, end - start, name) == 0 && end - start == name.size()) known = true;
    start = end + 1;
  }
  if (known) return;
  seen += name + "\n";
  prefs.SetString(kScenariosKey, seen);
  (void)prefs.Save();
  CloudController::ReportProgress(GPGSIds::scenario_tourist, Share(GPGSIds::scenario_tourist, count + 1));
}

}  // namespace Quillon::Cloud
