/*
 * Checks text at two levels: Text components placed on the canvas must measure a real width with
 * no glyph missing in four scripts, and the shaper from Text::Context(), used without any scene,
 * must return mixed Hebrew and digits in screen order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Text.h"

using engine::ui::Text;

namespace {

struct Sentence {
  const char* language;
  const char* text;
};

TEST_F(UiFixture, LabelsInEveryScriptFindAllTheirGlyphs) {
  const Sentence sentences[] = {
      {"ar", "انفجر الكوكب إلى ثلاث قطع"},
      {"he", "הכוכב התפוצץ לשלושה חלקים"},
      {"th", "ดาวเคราะห์แตกออกเป็นสามส่วน"},
      {"ja", "惑星は三つに砕けました。"},
  };
  for (const Sentence& s : sentences) {
    auto* o = Element("label", nullptr, {100, 100}, {600, 80});
    Text* t = o->AddComponent<Text>();
    t->text = s.text;
    t->language = s.language;
    t->fontSize = 32;
    const glm::vec2 size = t->preferredSize();
    EXPECT_EQ(t->missingGlyphs(), 0u) << s.language;
    EXPECT_GT(size.x, 40.0f) << s.language;
  }
}

TEST(UiText, RightToLeftRunsReverseWhileDigitsStayInOrder) {
  engine::TextContext& ctx = Text::Context();
  engine::TextStyle style;
  style.language = "he";
  style.pixelSize = 24;
  engine::TextLayout layout;
  // "Shalom 123": four two-byte letters, a space at byte 8, digits at bytes 9..11.
  ctx.shaper.Shape("שלום 123", style, layout);
  ASSERT_EQ(layout.missingGlyphs, 0u);
  // Stops the test before clusters[2] could read past a short list.
  ASSERT_GE(layout.glyphs.size(), 8u);
  std::vector<uint32_t> clusters;
  // A cluster is the byte offset in the string that a glyph came from, so offsets show the
  // reordering without naming glyph ids.
  for (const auto& g : layout.glyphs) clusters.push_back(g.cluster);
  // On screen, left to right: the digits in reading order, then the word from its last letter.
  EXPECT_EQ(clusters.front(), 9u);
  EXPECT_EQ(clusters[1], 10u);
  EXPECT_EQ(clusters[2], 11u);
  EXPECT_EQ(clusters.back(), 0u);
  // Equal positions pass, so a glyph with no advance is allowed.
  for (size_t i = 1; i < layout.glyphs.size(); ++i) EXPECT_GE(layout.glyphs[i].x, layout.glyphs[i - 1].x);
}

}  // namespace
