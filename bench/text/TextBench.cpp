// Cost of text in the UI: shaping changed text, and the per-frame cost of unchanged text.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <raqm.h>

#include <string>
#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextBlock.h"
#include "engine/text/TextShaper.h"

namespace {

// Built on the first call and then shared by the benchmarks in this process, so faces loaded and
// sizes set by one are still there for the next.
engine::FontLibrary& Fonts() {
  static engine::FontLibrary fonts;
  return fonts;
}

struct Sample {
  const char* language;
  const char* text;
};

// The order matters: benchmark arguments index this table, and the later benchmarks pair entry 0
// with "en", 1 with "ar" and 2 with "ja" by hand.
const Sample kSamples[] = {
    {"en", "Carve tunnels through the planet crust, salvage the wrecks and watch the fleet regroup near the core before the next wave arrives."},
    {"ar", "احفر الأنفاق عبر قشرة الكوكب، وأنقذ الحطام، وراقب الأسطول وهو يتجمع قرب النواة قبل وصول الموجة التالية."},
    {"ja", "惑星の地殻にトンネルを掘り、残骸を回収し、次の波が来る前に艦隊が中心核の近くで再集結するのを見守ろう。"},
    {"th", "เจาะอุโมงค์ผ่านเปลือกดาวเคราะห์ กู้ซากยาน และเฝ้าดูกองเรือรวมตัวใกล้แกนกลางก่อนที่คลื่นถัดไปจะมาถึง"},
};

engine::TextStyle Boxed(const char* language) {
  engine::TextStyle style;
  style.language = language;
  style.pixelSize = 20.0f;
  style.boxWidth = 320.0f;
  style.boxHeight = 160.0f;
  return style;
}

void BM_ShapeWrappedParagraph(benchmark::State& state) {
  const Sample& sample = kSamples[state.range(0)];
  engine::TextShaper shaper(Fonts());
  engine::TextLayout layout;
  const engine::TextStyle style = Boxed(sample.language);
  for (auto _ : state) {
    shaper.Shape(sample.text, style, layout);
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  state.SetLabel(std::string("shape+wrap 320px, ") + sample.language);
}
BENCHMARK(BM_ShapeWrappedParagraph)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A button label: the fixed cost of one shaping call.
void BM_ShapeShortLabel(benchmark::State& state) {
  // Same language order as kSamples, so an argument means the same language in both benchmarks.
  static const Sample kLabels[] = {{"en", "Play"}, {"ar", "العب"}, {"ja", "開始"}, {"th", "เล่น"}};
  const Sample& sample = kLabels[state.range(0)];
  engine::TextShaper shaper(Fonts());
  engine::TextLayout layout;
  // Only the language is set; size and box keep the defaults of TextStyle, unlike the paragraphs,
  // which go through Boxed.
  engine::TextStyle style;
  style.language = sample.language;
  for (auto _ : state) {
    shaper.Shape(sample.text, style, layout);
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  state.SetLabel(std::string("one-word label, ") + sample.language);
}
BENCHMARK(BM_ShapeShortLabel)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Yardsticks for the two above, one paragraph or label per call, no wrapping: plain HarfBuzz
// with a font kept for the face (what shaping costs at best), and libraqm, which makes
// HarfBuzz fonts afresh on every call (how the text was shaped before).
const Sample kLabelSamples[] = {{"en", "Play"}, {"ar", "العب"}, {"ja", "開始"}, {"th", "เล่น"}};

// Arguments 0 to 3 pick paragraphs and 4 to 7 labels, in the same language order: 5 gives
// kLabelSamples[1], the Arabic label.
const Sample& YardstickSample(int64_t arg) { return arg < 4 ? kSamples[arg] : kLabelSamples[arg - 4]; }

void BM_PlainHarfBuzz(benchmark::State& state) {
  const Sample& sample = YardstickSample(state.range(0));
  // Only the first face of the language's chain is used, so this yardstick includes no font
  // fallback.
  const engine::FontId face = Fonts().ChainFor(sample.language).Primary();
  // 20 * 64 = 1280 is 20 pixels in FreeType's 26.6 fixed point, the size Boxed asks for. It is set
  // before the HarfBuzz font is fetched.
  Fonts().SetSize(face, 20 * 64);
  // Belongs to the font library, so only the buffer is destroyed at the end.
  hb_font_t* font = Fonts().HarfBuzzFont(face);
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    // Drops the text and its segment properties but keeps the buffer's memory, which is why the
    // properties are guessed anew on each pass.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, sample.text, -1, 0, -1);
    // hb_shape needs a direction. Direction and script come from the text itself, the language
    // from the process locale; sample.language plays no part here.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
  }
  hb_buffer_destroy(buffer);
  state.SetLabel(std::string(state.range(0) < 4 ? "paragraph, " : "label, ") + sample.language);
}
BENCHMARK(BM_PlainHarfBuzz)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_RaqmFreshFonts(benchmark::State& state) {
  const Sample& sample = YardstickSample(state.range(0));
  const engine::FontId face = Fonts().ChainFor(sample.language).Primary();
  Fonts().SetSize(face, 20 * 64);
  // raqm counts the text and the language range in UTF-8 bytes, not characters; measured once,
  // outside the timing.
  const size_t bytes = std::char_traits<char>::length(sample.text);
  for (auto _ : state) {
    // Created and destroyed inside the loop on purpose, as the set-up on every call is part of
    // what is measured.
    raqm_t* rq = raqm_create();
    // Has to come before the language and the face, because raqm stores those per character of the
    // text already set.
    raqm_set_text_utf8(rq, sample.text, bytes);
    // Lets raqm find the paragraph direction from the text, so the Arabic samples run right to
    // left.
    raqm_set_par_direction(rq, RAQM_DIRECTION_DEFAULT);
    raqm_set_language(rq, sample.language, 0, bytes);
    raqm_set_freetype_load_flags(rq, FT_LOAD_NO_HINTING);
    raqm_set_freetype_face(rq, Fonts().Face(face));
    size_t count = 0;
    // The glyph array belongs to rq, so it has to be read before raqm_destroy.
    if (raqm_layout(rq)) benchmark::DoNotOptimize(raqm_get_glyphs(rq, &count));
    raqm_destroy(rq);
  }
  state.SetLabel(std::string(state.range(0) < 4 ? "paragraph, " : "label, ") + sample.language);
}
BENCHMARK(BM_RaqmFreshFonts)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// Fits the English paragraph into the 320 x 160 box with sizes from 8 to 64 allowed;
// layout.pixelSize holds the size that came out.
void BM_AutoSize(benchmark::State& state) {
  engine::TextShaper shaper(Fonts());
  engine::TextLayout layout;
  engine::TextStyle style = Boxed("en");
  style.autoSize = true;
  style.minSize = 8.0f;
  style.maxSize = 64.0f;
  for (auto _ : state) {
    shaper.Shape(kSamples[0].text, style, layout);
    benchmark::DoNotOptimize(layout.pixelSize);
  }
  state.SetLabel("auto size 8..64 into 320x160, en paragraph");
}
BENCHMARK(BM_AutoSize)->Unit(benchmark::kMicrosecond);

// What every visible label costs each frame when nothing about it changed.
void BM_UnchangedTextBlock(benchmark::State& state) {
  engine::TextShaper shaper(Fonts());
  engine::GlyphAtlas atlas(Fonts());
  engine::TextBlock block;
  const engine::TextStyle style = Boxed("ar");
  // The first Set and Quads do the shaping and rasterising before timing starts, so the loop
  // repeats them with identical text and style.
  block.Set(shaper, kSamples[1].text, style);
  block.Quads(atlas);
  for (auto _ : state) {
    block.Set(shaper, kSamples[1].text, style);
    benchmark::DoNotOptimize(block.Quads(atlas).data());
  }
  state.SetLabel("Set+Quads of an unchanged ar paragraph");
}
// Without a Unit the result is reported in nanoseconds, the library's default.
BENCHMARK(BM_UnchangedTextBlock);

void BM_QuadsFromWarmAtlas(benchmark::State& state) {
  engine::TextShaper shaper(Fonts());
  engine::GlyphAtlas atlas(Fonts());
  engine::TextLayout layout;
  shaper.Shape(kSamples[2].text, Boxed("ja"), layout);
  std::vector<engine::GlyphQuad> quads;
  // Puts the paragraph's glyphs into the atlas and grows `quads` to full size ahead of the loop.
  atlas.AppendQuads(layout, 0, 0, quads);
  for (auto _ : state) {
    // AppendQuads adds to the vector, so it is emptied each time; clear keeps the capacity, so no
    // regrowth is timed.
    quads.clear();
    atlas.AppendQuads(layout, 0, 0, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.SetLabel("quads for a ja paragraph, all glyphs cached");
}
BENCHMARK(BM_QuadsFromWarmAtlas)->Unit(benchmark::kMicrosecond);

void BM_RasteriseIntoAtlas(benchmark::State& state) {
  engine::TextShaper shaper(Fonts());
  engine::TextLayout layout;
  shaper.Shape(kSamples[2].text, Boxed("ja"), layout);
  std::vector<engine::GlyphQuad> quads;
  for (auto _ : state) {
    // A new atlas for each iteration, so no glyph is cached from the last; building and destroying
    // it counts in the time, while shaping was done once above.
    engine::GlyphAtlas atlas(Fonts());
    quads.clear();
    atlas.AppendQuads(layout, 0, 0, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.SetLabel("cold atlas: rasterise a ja paragraph");
}
BENCHMARK(BM_RasteriseIntoAtlas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
