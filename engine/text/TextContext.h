#pragma once
// What a UI needs to draw text, in one place: the fonts, one shaper and one atlas sharing
// them. Build it once at start-up; TextBlocks per label use it.
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextBlock.h"
#include "engine/text/TextShaper.h"

namespace engine {

struct TextContext {
  explicit TextContext(AtlasSettings atlasSettings = {}) : atlas(fonts, atlasSettings) {}
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  FontLibrary fonts;
  TextShaper shaper{fonts};
  GlyphAtlas atlas;
};

}  // namespace engine
