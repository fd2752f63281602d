/*
 * Returns the version as a view of a static string literal.
 */
#include "game/foundation/GameInfo.h"

namespace Quillon::Core {
std::string_view GameVersion() { return "0.1.0"; }
}  // namespace Quillon::Core
