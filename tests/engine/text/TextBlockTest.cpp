/*
 * Checks that a text block does its costly work only when something it depends on has changed. Set
 * takes the text and style and tells whether they had to be laid out again; Quads then turns that
 * layout into glyph quads through an atlas, and Version changes when the quads are rebuilt. The
 * first test repeats identical calls and expects no effect, while the second varies the text, then
 * the box width, and finally resets the atlas.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "engine/text/TextBlock.h"
#include "engine/text/TextContext.h"
#include "support/AllocationCounter.h"

namespace engine {
using test::SharedFonts;
using test::Style;

TEST(TextBlock, UnchangedTextNeitherReshapesNorAllocates) {
  VC_REQUIRE_FONT("Noto Sans");
  VC_REQUIRE_FONT("Noto Naskh Arabic");
  TextShaper shaper(SharedFonts());
  GlyphAtlas atlas(SharedFonts());
  TextBlock block;
  TextStyle style = Style("ar", 20);
  style.boxWidth = 160;
  style.autoSize = true;
  const std::string text = "مرحبا بالعالم، هذه لعبة فضاء — Fleet 7";
  ASSERT_TRUE(block.Set(shaper, text, style));
  const GlyphQuad* first = block.Quads(atlas).data();
  const uint32_t version = block.Version();
  const uint64_t rasterised = atlas.RasterisedCount();

  // Without a live hook the counter would stay at zero, and the check below would pass whatever
  // the loop did.
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  vc::test::AllocationCounter allocations;
  bool reshaped = false;
  for (int frame = 0; frame < 100; ++frame) {
    reshaped |= block.Set(shaper, text, style);
    block.Quads(atlas);
  }
  // Read before the expectations, so that nothing they allocate can enter the count.
  const long allocated = allocations.Count();
  EXPECT_FALSE(reshaped);
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(block.Version(), version);
  EXPECT_EQ(block.Quads(atlas).data(), first);
  EXPECT_EQ(atlas.RasterisedCount(), rasterised);
}

TEST(TextBlock, ChangesReshapeAndAtlasChangesRebuildQuads) {
  VC_REQUIRE_FONT("Noto Sans");
  TextContext text;
  TextShaper& shaper = text.shaper;
  GlyphAtlas& atlas = text.atlas;
  TextBlock block;
  TextStyle style = Style("en", 20);
  EXPECT_TRUE(block.Set(shaper, "Score 10", style));
  const float width = block.Layout().width;
  EXPECT_FALSE(block.Set(shaper, "Score 10", style));
  EXPECT_TRUE(block.Set(shaper, "Score 100", style));
  EXPECT_GT(block.Layout().width, width);
  // Too narrow for "Score 100" on one line, so it has to break at the space.
  style.boxWidth = 70;
  EXPECT_TRUE(block.Set(shaper, "Score 100", style));
  EXPECT_EQ(block.Layout().lines.size(), 2u);

  const size_t count = block.Quads(atlas).size();
  const uint32_t version = block.Version();
  atlas.Clear();  // the renderer's atlas was reset: old texture coordinates are gone
  EXPECT_EQ(block.Quads(atlas).size(), count);
  EXPECT_NE(block.Version(), version);
  EXPECT_EQ(atlas.GlyphCount(), 7u) << "S c o r e 1 0 drawn again; the space at the break is dropped";
}

}  // namespace engine
