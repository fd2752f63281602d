#include "game/services/Achievements.h"

namespace Quillon::Cloud {

namespace {

constexpr AchievementDef kAll[] = {
    {GPGSIds::first_crater, "First crater", "Leave a mark on a planet.", 1, true},
    {GPGSIds::hundred_craters, "Pockmarked", "Strike planets a hundred times.", 100, true},
    {GPGSIds::planet_shattered, "World breaker", "Shatter a planet.", 1, true},
    {GPGSIds::first_weapon, "Armed", "Use a weapon for the first time.", 1, true},
    {GPGSIds::scenario_tourist, "Tourist", "Open three different scenarios.", 3, true},
    {GPGSIds::ship_by_every_weapon, "Full arsenal", "Destroy a ship with each kind of weapon.", 4, false},
    {GPGSIds::fleet_breaker, "Fleet breaker", "Destroy fifty ships.", 50, false},
    {GPGSIds::planet_saved, "Cartographer", "Save a planet you made.", 1, false},
    {GPGSIds::gate_pilot, "Threading the needle", "Pilot a ship through a gate.", 1, false},
    {GPGSIds::machine_shield_down, "Shield breaker", "Bring down the machine world's shield.", 1, false},
    {GPGSIds::achievement_test_achievement, "Test achievement", "Kept for the account's own checks.", 1, false},
};

}  // namespace

std::span<const AchievementDef> AllAchievements() { return kAll; }

const AchievementDef* FindAchievement(std::string_view id) {
  for (const AchievementDef& a : kAll)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace Quillon::Cloud
