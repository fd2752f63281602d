#pragma once
// One piece of on-screen text with its layout and quads cached: setting the same text and
// style again, or asking for quads when nothing changed, touches no heap and no FreeType.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextShaper.h"

namespace engine {

class TextBlock {
 public:
  // Shapes again only when the text or the style differ from last time; true if it did.
  bool Set(TextShaper& shaper, std::string_view text, const TextStyle& style);

  const std::string& Text() const { return text_; }
  const TextStyle& Style() const { return style_; }
  const TextLayout& Layout() const { return layout_; }

  // Quads relative to the box's top-left, rebuilt when the layout changed or the atlas
  // moved its glyphs (another atlas, growth, eviction).
  const std::vector<GlyphQuad>& Quads(GlyphAtlas& atlas);
  // Changes whenever Quads() would return something different, so a mesh can be kept.
  uint32_t Version() const { return version_; }

 private:
  std::string text_;
  TextStyle style_;
  TextLayout layout_;
  std::vector<GlyphQuad> quads_;
  bool shaped_ = false;
  bool quadsValid_ = false;
  const GlyphAtlas* quadsAtlas_ = nullptr;
  uint32_t quadsGeneration_ = 0;
  uint32_t version_ = 0;
};

}  // namespace engine
