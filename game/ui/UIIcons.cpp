/*
 * Loads one atlas image and its JSON index, turns each icon's pixel position into a texture
 * rectangle, and builds sprites from them by name. Shared does the loading on first use, and Get
 * only looks up what Load stored.
 */
#include "game/ui/UIIcons.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/codec/Png.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Quillon::UI {

const UIIcons& UIIcons::Shared() {
  // Initialised once, on the first call; a failed load is kept as it is and not tried again.
  static UIIcons icons = [] {
    UIIcons i;
    const auto dir = engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "ui";
    if (!i.Load(dir.string())) engine::Log::Warn("interface icons missing in {}", dir.string());
    return i;
  }();
  return icons;
}

bool UIIcons::Load(const std::string& folder) {
  auto png = engine::codec::ReadFileBytes(folder + "/icons.png", engine::codec::kMaxMediaFileBytes);
  auto index = engine::codec::ReadFileText(folder + "/icons.json", engine::codec::kMaxDataFileBytes);
  if (!png || !index) return false;
  auto image = engine::codec::PngDecode(png.Value());
  auto json = engine::codec::ParseJson(index.Value());
  if (!image.IsOk() || !json.IsOk()) return false;
  const auto& j = json.Value();
  // Every failure return comes before the members are touched, so a load that returns false leaves
  // earlier icons usable.
  if (!j.contains("cell") || !j.contains("icons")) return false;
  auto atlas = std::make_shared<engine::ui::Bitmap>();
  atlas->width = static_cast<int>(image.Value().width);
  atlas->height = static_cast<int>(image.Value().height);
  atlas->rgba = image.Value().rgba;
  const float cell = j["cell"].get<float>();
  const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
  for (const auto& [name, at] : j["icons"].items()) {
    // A malformed entry is skipped and the other icons still load.
    if (!at.is_array() || at.size() != 2) continue;
    const float x = at[0].get<float>(), y = at[1].get<float>();
    // Pixels become fractions of the atlas: with a cell of 64 in a 512 by 256 atlas, an icon at
    // (128, 64) spans (0.25, 0.25) to (0.375, 0.5).
    cells_[name] = engine::ui::Rect{{x / w, y / h}, {(x + cell) / w, (y + cell) / h}};
  }
  atlas_ = std::move(atlas);
  return true;
}

engine::ui::Sprite UIIcons::Get(std::string_view name) const {
  engine::ui::Sprite s;
  auto it = cells_.find(name);
  if (!atlas_ || it == cells_.end()) return s;
  s.bitmap = atlas_;
  s.uv = it->second;
  s.distanceField = true;
  return s;
}

}  // namespace Quillon::UI
