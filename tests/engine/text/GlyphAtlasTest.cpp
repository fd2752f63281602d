/*
 * Checks the cache that packs rendered glyphs into one bitmap and turns a shaped layout into
 * textured quads. Find returns a glyph's entry, rasterising it on a miss; AppendQuads does this
 * for a whole layout and writes screen positions and texture coordinates. The cases watch the
 * counters to tell hits, growth and eviction apart: RasterisedCount rises on a miss, Dirty stays
 * set until MarkUploaded, and Generation changes on eviction. Entries depend on font, glyph and
 * pixel size, so a lookup must use the layout's own size.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <vector>

#include "TextFixture.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {
using test::SharedFonts;
using test::Style;

namespace {

// Treats the boxes as half-open and accepts them as separate only with a gap of at least padding
// on one axis. With a at x 0, width 10 and padding 1, b at x 10 still overlaps in x (10 < 11),
// while b at x 11 does not.
bool Overlaps(const AtlasGlyph& a, const AtlasGlyph& b, int padding) {
  return a.x < b.x + b.width + padding && b.x < a.x + a.width + padding && a.y < b.y + b.height + padding &&
         b.y < a.y + a.height + padding;
}

}  // namespace

TEST(GlyphAtlas, PackedGlyphsNeverOverlapAndKeepTheirPixels) {
  VC_REQUIRE_FONT("Noto Sans");
  const FontId font = SharedFonts().FindFamily("Noto Sans");
  AtlasSettings settings;
  settings.width = 64;
  settings.height = 64;
  settings.maxWidth = 1024;
  settings.maxHeight = 1024;
  GlyphAtlas atlas(SharedFonts(), settings);
  // Holds copies rather than pointers, taken as each glyph is placed, so the checks below cover
  // positions handed out before the atlas grew.
  std::vector<AtlasGlyph> placed;
  for (float size : {11.0f, 17.0f, 30.0f, 52.0f})
    for (uint32_t glyph = 1; glyph < 120; ++glyph)
      if (const AtlasGlyph* a = atlas.Find(font, glyph, size); a && a->width > 0) placed.push_back(*a);
  ASSERT_GT(placed.size(), 300u);
  EXPECT_EQ(atlas.RasterisedCount(), atlas.GlyphCount()) << "growth alone should have made room; nothing evicted";
  EXPECT_GT(atlas.Width() * atlas.Height(), 64 * 64) << "should have grown";
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_LE(placed[i].x + placed[i].width, atlas.Width());
    EXPECT_LE(placed[i].y + placed[i].height, atlas.Height());
    for (size_t j = i + 1; j < placed.size(); ++j)
      ASSERT_FALSE(Overlaps(placed[i], placed[j], settings.padding)) << "glyph entries " << i << " and " << j;
  }

  // The bitmap holds exactly what FreeType renders, even for glyphs placed before growth.
  FT_Face face = SharedFonts().Face(font);
  for (uint32_t glyph : {1u, 40u, 100u}) {
    const AtlasGlyph* a = atlas.Find(font, glyph, 17.0f);
    ASSERT_NE(a, nullptr);
    // FreeType sizes are in 64ths of a pixel, so 17 pixels is 1088. The size and load flags must
    // match what the atlas used, or the byte comparison fails.
    SharedFonts().SetSize(font, 17 * 64);
    ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    ASSERT_EQ(a->width, bm.width);
    ASSERT_EQ(a->height, bm.rows);
    // Rows are Width() bytes apart in the atlas but pitch bytes apart in FreeType's bitmap, which
    // may pad its rows.
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col)
        ASSERT_EQ(atlas.Pixels()[(a->y + row) * static_cast<unsigned>(atlas.Width()) + a->x + col], bm.buffer[row * bm.pitch + col])
            << "glyph " << glyph << " at " << col << "," << row;
  }
}

TEST(GlyphAtlas, CacheHitsDoNotRasteriseOrDirty) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  shaper.Shape("Salvage the wreck", Style("en", 22), layout);
  GlyphAtlas atlas(SharedFonts());
  EXPECT_TRUE(atlas.Dirty());
  std::vector<GlyphQuad> first, second;
  atlas.AppendQuads(layout, 10, 20, first);
  const uint64_t rasterised = atlas.RasterisedCount();
  EXPECT_EQ(rasterised, 13u) << "one per distinct glyph: S a l v g e t h w r c k and the space";
  // Clears the dirty state left by the first pass, so the second check of Dirty reports on cache
  // hits alone.
  atlas.MarkUploaded();
  atlas.AppendQuads(layout, 10, 20, second);
  EXPECT_EQ(atlas.RasterisedCount(), rasterised);
  EXPECT_FALSE(atlas.Dirty());
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(first.size(), 15u);  // 17 characters, two spaces draw nothing
  // A new size is a new entry and needs an upload.
  shaper.Shape("Salvage", Style("en", 30), layout);
  second.clear();
  atlas.AppendQuads(layout, 0, 0, second);
  EXPECT_GT(atlas.RasterisedCount(), rasterised);
  EXPECT_TRUE(atlas.Dirty());
}

TEST(GlyphAtlas, QuadsPlaceGlyphsOnTheirPixels) {
  VC_REQUIRE_FONT("Noto Sans");
  TextShaper shaper(SharedFonts());
  TextLayout layout;
  shaper.Shape("Ion", Style("en", 28), layout);
  for (AtlasFormat format : {AtlasFormat::Alpha8, AtlasFormat::Rgba8}) {
    AtlasSettings settings;
    settings.format = format;
    GlyphAtlas atlas(SharedFonts(), settings);
    std::vector<GlyphQuad> quads;
    // The x origin is fractional to exercise rounding: with g.x at 0, the pen lands on 100 and the
    // quad starts at 100 plus the entry's left offset.
    atlas.AppendQuads(layout, 100.4f, 50.0f, quads);
    ASSERT_EQ(quads.size(), 3u);
    for (size_t i = 0; i < quads.size(); ++i) {
      const ShapedGlyph& g = layout.glyphs[i];
      const AtlasGlyph* a = atlas.Find(g.font, g.glyph, layout.pixelSize);
      const GlyphQuad& q = quads[i];
      EXPECT_EQ(q.x0, std::round(100.4f + g.x) + a->left);
      EXPECT_EQ(q.y0, std::round(50.0f + g.y) - a->top);
      EXPECT_EQ(q.x1 - q.x0, a->width);
      EXPECT_EQ(q.y1 - q.y0, a->height);
      EXPECT_FLOAT_EQ(q.u0 * atlas.Width(), a->x);
      EXPECT_FLOAT_EQ(q.v1 * atlas.Height(), a->y + a->height);
      EXPECT_LT(q.y0, 50.0f + layout.ascent);  // above the baseline, y down
    }
    // 'I' is a solid bar: its middle pixel is fully covered.
    const AtlasGlyph* bar = atlas.Find(layout.glyphs[0].font, layout.glyphs[0].glyph, layout.pixelSize);
    // Index of the pixel at the middle of the bar. Rgba8 has four bytes per pixel, so the index is
    // scaled by 4 there, with coverage in the fourth byte.
    const size_t px = (static_cast<size_t>(bar->y + bar->height / 2) * static_cast<size_t>(atlas.Width()) + bar->x + bar->width / 2);
    if (format == AtlasFormat::Alpha8) {
      EXPECT_GE(atlas.Pixels()[px], 245);
    } else {
      EXPECT_EQ(atlas.Pixels()[px * 4 + 0], 255);
      EXPECT_GE(atlas.Pixels()[px * 4 + 3], 245);
    }
  }
}

TEST(GlyphAtlas, FullAtlasEvictsAndStillDrawsTheCurrentText) {
  VC_REQUIRE_FONT("Noto Sans");
  const FontId font = SharedFonts().FindFamily("Noto Sans");
  AtlasSettings fixed;  // no room to grow, so every generation change is an eviction
  fixed.width = fixed.height = fixed.maxWidth = fixed.maxHeight = 128;
  GlyphAtlas atlas(SharedFonts(), fixed);
  size_t capacity = 0;
  // Finds how many glyphs fit by adding them until Generation changes; the count before that call
  // is the capacity.
  for (uint32_t glyph = 1; capacity == 0 && glyph < 2000; ++glyph) {
    const size_t before = atlas.GlyphCount();
    const uint32_t generation = atlas.Generation();
    atlas.Find(font, glyph, 23.0f);
    if (atlas.Generation() != generation) capacity = before;
  }
  ASSERT_GT(capacity, 10u);
  // Refill the same way, stopping just short of full, so the next text overflows part-way.
  atlas.Clear();
  // Stops three glyphs short: a capacity of 50 loads glyphs 1 to 47.
  for (uint32_t glyph = 1; glyph + 3 <= capacity; ++glyph) atlas.Find(font, glyph, 23.0f);

  TextShaper shaper(SharedFonts());
  TextLayout layout;
  shaper.Shape("Quantum vortex hyperdrive jump", Style("en", 24), layout);
  const uint32_t before = atlas.Generation();
  std::vector<GlyphQuad> quads;
  atlas.AppendQuads(layout, 0, 0, quads);
  EXPECT_NE(atlas.Generation(), before);
  // The four words have 7, 6, 10 and 4 letters; the three spaces add no quad.
  ASSERT_EQ(quads.size(), 27u);
  // Every quad points at the glyph's current place, none at a stale one.
  const uint64_t rasterised = atlas.RasterisedCount();
  size_t q = 0;
  for (const ShapedGlyph& g : layout.glyphs) {
    const AtlasGlyph* a = atlas.Find(g.font, g.glyph, layout.pixelSize);
    ASSERT_NE(a, nullptr);
    // Blank glyphs have an entry but no quad, so q moves on only for drawn ones.
    if (a->width == 0) continue;
    EXPECT_FLOAT_EQ(quads[q].u0 * atlas.Width(), a->x);
    EXPECT_FLOAT_EQ(quads[q].v0 * atlas.Height(), a->y);
    ++q;
  }
  EXPECT_EQ(atlas.RasterisedCount(), rasterised) << "the whole text is resident after the call";
  EXPECT_EQ(atlas.Find(font, 5, 1000.0f), nullptr) << "a glyph larger than the atlas is refused";
}

}  // namespace engine
