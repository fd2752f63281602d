/*
 * Holds one text's layout and quads and redoes each only when its inputs change: Set reshapes and
 * drops the quads, Quads rebuilds them from that layout for the given atlas, and either step
 * raises the version.
 */
#include "engine/text/TextBlock.h"

namespace engine {

bool TextBlock::Set(TextShaper& shaper, std::string_view text, const TextStyle& style) {
  if (shaped_ && text_ == text && style_ == style) return false;
  text_.assign(text);
  style_ = style;
  shaper.Shape(text_, style_, layout_);
  shaped_ = true;
  quadsValid_ = false;
  ++version_;
  return true;
}

const std::vector<GlyphQuad>& TextBlock::Quads(GlyphAtlas& atlas) {
  if (quadsValid_ && quadsAtlas_ == &atlas && quadsGeneration_ == atlas.Generation()) return quads_;
  quads_.clear();
  atlas.AppendQuads(layout_, 0.0f, 0.0f, quads_);
  quadsValid_ = true;
  quadsAtlas_ = &atlas;
  quadsGeneration_ = atlas.Generation();
  ++version_;
  return quads_;
}

}  // namespace engine
