/*
 * Copies the game version into the object's Text on Awake; without a Text nothing happens.
 */
#include "game/ui/UIVersion.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/foundation/GameInfo.h"

namespace Quillon::UI::Menu {

void UIVersion::Awake() {
  if (auto* t = GetComponent<engine::ui::Text>()) t->text = std::string(Core::GameVersion());
}

}  // namespace Quillon::UI::Menu
