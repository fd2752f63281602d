#pragma once
// The achievements the game awards, in the order the window lists them.
#include <span>
#include <string_view>

namespace Quillon::Cloud {

struct AchievementDef {
  std::string_view id;
  std::string_view name;
  std::string_view description;
  // Steps to completion; progress is reported as a share of them.
  int steps = 1;
  // False while the game has nothing that raises its event yet (ships, gates, the machine world).
  bool wired = true;
};

// Identifiers the game-services account knows.
namespace GPGSIds {
inline constexpr std::string_view achievement_test_achievement = "test_achievement";
inline constexpr std::string_view first_crater = "first_crater";
inline constexpr std::string_view hundred_craters = "hundred_craters";
inline constexpr std::string_view planet_shattered = "planet_shattered";
inline constexpr std::string_view first_weapon = "first_weapon";
inline constexpr std::string_view scenario_tourist = "scenario_tourist";
inline constexpr std::string_view ship_by_every_weapon = "ship_by_every_weapon";
inline constexpr std::string_view planet_saved = "planet_saved";
inline constexpr std::string_view gate_pilot = "gate_pilot";
inline constexpr std::string_view machine_shield_down = "machine_shield_down";
inline constexpr std::string_view fleet_breaker = "fleet_breaker";
}  // namespace GPGSIds

std::span<const AchievementDef> AllAchievements();
const AchievementDef* FindAchievement(std::string_view id);

}  // namespace Quillon::Cloud
