#pragma once
// What a UI needs to draw text, in one place: the fonts, one shaper and one atlas sharing
// them. Build it once at start-up; each label keeps a TextBlock and every frame does
//   block.Set(ctx.shaper, text, style);            // reshapes only on change
//   for (const GlyphQuad& q : block.Quads(ctx.atlas)) ...  // box-relative, y down
// then, once all labels are collected: if the atlas Generation() moved meanwhile, collect
// again; if ctx.atlas.Dirty(), upload Pixels() and MarkUploaded().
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
