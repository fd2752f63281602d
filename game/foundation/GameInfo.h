/*
 * Gives the game's name as a compile-time constant and its version through a call.
 */
#pragma once
#include <string_view>

namespace Quillon::Core {
inline constexpr std::string_view kGameName = "Voidcarver";
std::string_view GameVersion();
}  // namespace Quillon::Core
