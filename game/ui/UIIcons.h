#pragma once
// The interface icons made by the icon generator: one distance-field atlas, looked up by
// name. A missing atlas is logged once and gives empty sprites, so the menus still work.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace Quillon::UI {

class UIIcons {
 public:
  static const UIIcons& Shared();
  // Loads from a folder holding icons.png and icons.json.
  bool Load(const std::string& folder);
  engine::ui::Sprite Get(std::string_view name) const;
  bool loaded() const { return static_cast<bool>(atlas_); }

 private:
  std::shared_ptr<engine::ui::Bitmap> atlas_;
  std::map<std::string, engine::ui::Rect, std::less<>> cells_;
};

}  // namespace Quillon::UI
