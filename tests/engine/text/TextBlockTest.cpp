#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TextFixture.h"
#include "engine/text/TextBlock.h"
#include "engine/text/TextContext.h"

// Counts heap allocations so the test can prove unchanged text costs none.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<size_t> gAllocations{0};
}  // namespace

void* operator new(size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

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

  gAllocations = 0;
  gCounting = true;
  bool reshaped = false;
  for (int frame = 0; frame < 100; ++frame) {
    reshaped |= block.Set(shaper, text, style);
    block.Quads(atlas);
  }
  gCounting = false;
  EXPECT_FALSE(reshaped);
  EXPECT_EQ(gAllocations.load(), 0u);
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
