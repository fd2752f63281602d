#pragma once
// Turns what happens in play into achievement progress. It listens to the bodies' and weapons'
// events; the scene flow tells it which scenario opened. Counts live in the preferences store
// and are reported at most every `reportInterval` seconds, so a held weapon does not write the
// store every frame.
#include <string>

#include "engine/core/Core.h"
#include "game/weapons/WeaponType.h"

namespace Quillon::Cloud {

class AchievementTracker : public engine::Behaviour {
 public:
  static constexpr const char* kImpactsKey = "Stats.Impacts";
  static constexpr const char* kScenariosKey = "Stats.Scenarios";

  float reportInterval = 1.0f;

  // Whichever tracker is live hears it; none, and nothing is counted.
  static void ScenarioOpened(const std::string& name);

  // Reports what is still pending now.
  void Flush();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Impact();
  void Shatter();
  void WeaponFired(Weapons::WeaponType type);
  bool weaponFired_ = false;
  void Opened(const std::string& name);

  static inline engine::Ref<AchievementTracker> s_live;
  int pendingImpacts_ = 0;
  float sinceReport_ = 0.0f;
};

}  // namespace Quillon::Cloud
