#include "engine/text/TextShaper.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <raqm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/text/LineBreak.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Characters that belong to whatever face shapes the character before them, so a mark
// or joiner never lands in a different run from its base.
bool InheritsFace(char32_t cp) {
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return true;
  return fribidi_get_bidi_type(static_cast<FriBidiChar>(cp)) == FRIBIDI_TYPE_NSM;
}

uint32_t ToFixed(float pixels) { return static_cast<uint32_t>(std::lround(std::max(pixels, 1.0f) * 64.0f)); }

constexpr float kFitSlack = 0.01f;

}  // namespace

TextShaper::TextShaper(FontLibrary& fonts) : fonts_(fonts) {}

bool TextShaper::Prepare(std::string_view utf8, const TextStyle& style) {
  text_.clear();
  chars_.clear();
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    char32_t cp = Utf8::Next(utf8, pos);
    const bool malformed = cp == Utf8::kReplacement && utf8.substr(start, 3) != "\xEF\xBF\xBD";
    if (cp != U'\n' && (cp < 0x20 || cp == 0x7F)) cp = U' ';
    // A malformed byte becomes one byte, so clusters keep indexing the caller's text.
    if (malformed) cp = U'?';
    chars_.push_back({cp, static_cast<uint32_t>(text_.size()), kNoFont, 0.0f, true});
    Utf8::Append(text_, cp);
  }
  if (language_ != style.language) language_ = style.language;
  chain_ = &fonts_.ChainFor(style.language);
  languageRightToLeft_ = IsRightToLeftLanguage(style.language);
  return chain_->count > 0;
}

void TextShaper::AssignFonts(size_t c0, size_t c1) {
  for (size_t i = c0; i < c1; ++i) {
    const char32_t cp = chars_[i].cp;
    const FontId prev = i > c0 ? chars_[i - 1].font : kNoFont;
    FontId font = kNoFont;
    // Staying in the previous face keeps runs long, so kerning and joining work across them.
    if (prev != kNoFont && (InheritsFace(cp) || fonts_.HasGlyph(prev, cp))) {
      font = prev;
    } else {
      for (FontId id : *chain_)
        if (fonts_.HasGlyph(id, cp)) {
          font = id;
          break;
        }
      if (font == kNoFont) font = prev != kNoFont ? prev : chain_->Primary();
    }
    chars_[i].font = font;
  }
}

bool TextShaper::ResolveRightToLeft(size_t c0, size_t c1) const {
  for (size_t i = c0; i < c1; ++i) {
    const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(chars_[i].cp));
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return languageRightToLeft_;
}

void TextShaper::ShapeRange(size_t c0, size_t c1, bool rightToLeft, std::vector<RawGlyph>& out) {
  out.clear();
  if (c0 >= c1) return;
  const uint32_t b0 = chars_[c0].byte;
  const uint32_t b1 = c1 < chars_.size() ? chars_[c1].byte : static_cast<uint32_t>(text_.size());
  raqm_t* rq = raqm_create();
  if (!rq) return;
  bool ok = raqm_set_text_utf8(rq, text_.data() + b0, b1 - b0) &&
            raqm_set_par_direction(rq, rightToLeft ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR) &&
            raqm_set_language(rq, language_.c_str(), 0, b1 - b0) &&
            // Unhinted advances scale linearly with size, which keeps auto size monotonic.
            raqm_set_freetype_load_flags(rq, FT_LOAD_NO_HINTING);
  for (size_t i = c0; ok && i < c1;) {
    size_t j = i + 1;
    while (j < c1 && chars_[j].font == chars_[i].font) ++j;
    const uint32_t rs = chars_[i].byte;
    const uint32_t re = j < chars_.size() ? chars_[j].byte : static_cast<uint32_t>(text_.size());
    ok = raqm_set_freetype_face_range(rq, fonts_.Face(chars_[i].font), rs - b0, re - rs);
    i = j;
  }
  size_t count = 0;
  raqm_glyph_t* glyphs = ok && raqm_layout(rq) ? raqm_get_glyphs(rq, &count) : nullptr;
  if (!glyphs) {
    Log::Warn("text: shaping failed for {} bytes", b1 - b0);
    count = 0;
  }
  for (size_t g = 0; g < count; ++g) {
    const raqm_glyph_t& rg = glyphs[g];
    FontId font = kNoFont;
    for (FontId id : *chain_)
      if (fonts_.Face(id) == rg.ftface) font = id;
    out.push_back({font, rg.index, static_cast<float>(rg.x_advance) / 64.0f, static_cast<float>(rg.x_offset) / 64.0f,
                   static_cast<float>(rg.y_offset) / 64.0f, rg.cluster + b0});
  }
  raqm_destroy(rq);
}

size_t TextShaper::CharAtByte(uint32_t byte, size_t c0, size_t c1) const {
  auto it = std::lower_bound(chars_.begin() + static_cast<std::ptrdiff_t>(c0), chars_.begin() + static_cast<std::ptrdiff_t>(c1),
                             byte, [](const Char& c, uint32_t b) { return c.byte < b; });
  return static_cast<size_t>(it - chars_.begin());
}

void TextShaper::ComputeAdvances(size_t c0, size_t c1) {
  for (size_t i = c0; i < c1; ++i) {
    chars_[i].advance = 0.0f;
    chars_[i].clusterStart = false;
  }
  for (const RawGlyph& g : paragraphGlyphs_) {
    const size_t k = CharAtByte(g.cluster, c0, c1);
    if (k < c1) {
      chars_[k].advance += g.advance;
      chars_[k].clusterStart = true;
    }
  }
  if (c0 < c1) chars_[c0].clusterStart = true;
}

bool TextShaper::NeedsReordering(size_t c0, size_t c1) const {
  for (size_t i = c0; i < c1; ++i) {
    switch (fribidi_get_bidi_type(static_cast<FriBidiChar>(chars_[i].cp))) {
      case FRIBIDI_TYPE_LTR: case FRIBIDI_TYPE_EN: case FRIBIDI_TYPE_ES: case FRIBIDI_TYPE_ET:
      case FRIBIDI_TYPE_CS: case FRIBIDI_TYPE_NSM: case FRIBIDI_TYPE_BN: case FRIBIDI_TYPE_WS:
      case FRIBIDI_TYPE_ON: case FRIBIDI_TYPE_BS: case FRIBIDI_TYPE_SS:
        break;
      default:
        return true;
    }
  }
  return false;
}

void TextShaper::BreakParagraph(size_t c0, size_t c1, float maxWidth, float scale) {
  if (c0 == c1) breaks_.push_back({c0, c1, 0.0f});  // an empty paragraph is still a line
  size_t start = c0;
  while (start < c1) {
    float width = 0.0f;    // up to the last non-space
    float pending = 0.0f;  // trailing spaces, which may hang past the edge
    size_t lastBreak = c1;
    float widthAtBreak = 0.0f;
    size_t end = c1;
    for (size_t i = start; i < c1; ++i) {
      const Char& c = chars_[i];
      if (i > start && c.clusterStart && LineBreak::Allowed(chars_[i - 1].cp, c.cp)) {
        lastBreak = i;
        widthAtBreak = width;
      }
      if (LineBreak::IsSpace(c.cp)) {
        pending += c.advance * scale;
        continue;
      }
      // A cluster's width sits on its first character; take the whole cluster at once.
      float clusterWidth = c.advance;
      size_t k = i + 1;
      while (k < c1 && !chars_[k].clusterStart) clusterWidth += chars_[k++].advance;
      clusterWidth *= scale;
      if (i > start && c.clusterStart && width + pending + clusterWidth > maxWidth + kFitSlack) {
        if (lastBreak != c1 && lastBreak > start) {
          end = lastBreak;
          width = widthAtBreak;
        } else {
          end = i;  // one word longer than the line: cut it between clusters
        }
        break;
      }
      width += pending + clusterWidth;
      pending = 0.0f;
      i = k - 1;
    }
    // A paragraph that fits whole keeps its trailing spaces, as an unwrapped one does.
    if (start == c0 && end == c1) width += pending;
    breaks_.push_back({start, end, width});
    start = end;
  }
}

void TextShaper::EmitLine(size_t c0, size_t c1, bool rightToLeft, const RawGlyph* first, const RawGlyph* last, TextLayout& out) {
  TextLine line;
  line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
  line.byteStart = c0 < chars_.size() ? chars_[c0].byte : static_cast<uint32_t>(text_.size());
  line.byteEnd = c1 < chars_.size() ? chars_[c1].byte : static_cast<uint32_t>(text_.size());
  line.rightToLeft = rightToLeft;
  float pen = 0.0f;
  for (const RawGlyph* g = first; g != last; ++g) {
    if (g->cluster < line.byteStart || g->cluster >= line.byteEnd) continue;  // a slice of the paragraph
    out.glyphs.push_back({g->font, g->glyph, pen + g->xOffset, -g->yOffset, g->advance, g->cluster});
    if (g->glyph == 0) ++out.missingGlyphs;
    pen += g->advance;
  }
  line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
  line.width = pen;
  out.lines.push_back(line);
}

bool TextShaper::TakeLineMetrics(const TextStyle& style, float& ascent, float& descent, float& lineHeight) const {
  ascent = descent = lineHeight = 0.0f;
  bool any = false;
  const auto take = [&](FontId id) {
    FT_Face face = fonts_.Face(id);
    if (!face || !face->size) return;
    const FT_Size_Metrics& m = face->size->metrics;
    ascent = std::max(ascent, static_cast<float>(m.ascender) / 64.0f);
    descent = std::max(descent, static_cast<float>(-m.descender) / 64.0f);
    lineHeight = std::max(lineHeight, static_cast<float>(m.height) / 64.0f);
    any = true;
  };
  // Metrics from the faces actually used, so Latin text is not spaced for CJK.
  for (FontId id : *chain_)
    if (std::any_of(chars_.begin(), chars_.end(), [id](const Char& c) { return c.font == id; })) take(id);
  if (!any) take(chain_->Primary());
  lineHeight = std::max(lineHeight, ascent + descent) * style.lineSpacing;
  return any;
}

void TextShaper::LayoutAt(uint32_t size26_6, const TextStyle& style, TextLayout& out) {
  out.Clear();
  out.pixelSize = static_cast<float>(size26_6) / 64.0f;
  if (chain_->count == 0) return;
  for (FontId id : *chain_) fonts_.SetSize(id, size26_6);

  const bool wrap = style.wrap && style.boxWidth > 0.0f;
  size_t p0 = 0;
  while (p0 <= chars_.size()) {
    size_t p1 = p0;
    while (p1 < chars_.size() && chars_[p1].cp != U'\n') ++p1;
    AssignFonts(p0, p1);
    const bool rtl = style.direction == TextDirection::Auto ? ResolveRightToLeft(p0, p1)
                                                            : style.direction == TextDirection::RightToLeft;
    ShapeRange(p0, p1, rtl, paragraphGlyphs_);
    ComputeAdvances(p0, p1);
    breaks_.clear();
    if (wrap) {
      BreakParagraph(p0, p1, style.boxWidth, 1.0f);
    } else {
      breaks_.push_back({p0, p1, 0.0f});
    }
    // Left-to-right text reads in the paragraph's glyph order, so its lines are slices of
    // one shaping; anything with right-to-left runs is reordered per line by shaping it again.
    const bool slice = !rtl && !NeedsReordering(p0, p1);
    const RawGlyph* all = paragraphGlyphs_.data();
    const RawGlyph* allEnd = all + paragraphGlyphs_.size();
    for (const LineRange& range : breaks_) {
      size_t end = range.end;
      if (range.start != p0 || range.end != p1)
        while (end > range.start && LineBreak::IsSpace(chars_[end - 1].cp)) --end;
      if ((range.start == p0 && end == p1) || slice) {
        EmitLine(range.start, end, rtl, all, allEnd, out);
      } else {
        ShapeRange(range.start, end, rtl, lineGlyphs_);
        EmitLine(range.start, end, rtl, lineGlyphs_.data(), lineGlyphs_.data() + lineGlyphs_.size(), out);
      }
    }
    if (p1 == chars_.size()) break;
    p0 = p1 + 1;
  }

  TakeLineMetrics(style, out.ascent, out.descent, out.lineHeight);
  for (const TextLine& line : out.lines) out.width = std::max(out.width, line.width);
  out.height = static_cast<float>(out.lines.size()) * out.lineHeight;

  const float boxW = style.boxWidth > 0.0f ? style.boxWidth : out.width;
  const float boxH = style.boxHeight > 0.0f ? style.boxHeight : out.height;
  float top = 0.0f;
  if (style.verticalAlign == VerticalAlign::Middle) top = (boxH - out.height) * 0.5f;
  if (style.verticalAlign == VerticalAlign::Bottom) top = boxH - out.height;
  for (size_t n = 0; n < out.lines.size(); ++n) {
    TextLine& line = out.lines[n];
    HorizontalAlign align = style.align;
    if (align == HorizontalAlign::Start) align = line.rightToLeft ? HorizontalAlign::Right : HorizontalAlign::Left;
    if (align == HorizontalAlign::End) align = line.rightToLeft ? HorizontalAlign::Left : HorizontalAlign::Right;
    line.x = align == HorizontalAlign::Centre ? (boxW - line.width) * 0.5f : align == HorizontalAlign::Right ? boxW - line.width : 0.0f;
    line.baseline = top + out.ascent + static_cast<float>(n) * out.lineHeight;
    for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      out.glyphs[g].x += line.x;
      out.glyphs[g].y += line.baseline;
    }
  }
  out.overflows = (style.boxWidth > 0.0f && out.width > style.boxWidth + kFitSlack) ||
                  (style.boxHeight > 0.0f && out.height > style.boxHeight + kFitSlack);
}

void TextShaper::Shape(std::string_view utf8, const TextStyle& style, TextLayout& out) {
  if (!Prepare(utf8, style)) {
    out.Clear();
    out.pixelSize = style.pixelSize;
    return;
  }
  if (!style.autoSize) {
    LayoutAt(ToFixed(style.pixelSize), style, out);
    return;
  }
  const float minSize = std::min(style.minSize, style.maxSize);
  float size = FitPrepared(style, minSize, std::max(style.minSize, style.maxSize));
  LayoutAt(ToFixed(size), style, out);
  // The search measures with scaled advances; if rounding tipped the real layout over, step down.
  for (int tries = 0; out.overflows && size > minSize && tries < 3; ++tries) {
    size = std::max(minSize, std::floor(size - 0.5f));
    LayoutAt(ToFixed(size), style, out);
  }
}

TextShaper::Extent TextShaper::Measure(std::string_view utf8, const TextStyle& style) {
  Shape(utf8, style, probe_);
  return {probe_.width, probe_.height};
}

float TextShaper::FitSize(std::string_view utf8, const TextStyle& style, float minSize, float maxSize) {
  if (maxSize < minSize) std::swap(minSize, maxSize);
  if (!Prepare(utf8, style)) return minSize;
  return FitPrepared(style, minSize, maxSize);
}

float TextShaper::FitPrepared(const TextStyle& style, float minSize, float maxSize) {
  if (chain_->count == 0) return minSize;
  // Shape once at the largest size: unhinted advances scale linearly, so every smaller
  // candidate is measured from these without asking HarfBuzz again.
  const uint32_t reference = ToFixed(maxSize);
  for (FontId id : *chain_) fonts_.SetSize(id, reference);
  for (size_t p0 = 0; p0 <= chars_.size();) {
    size_t p1 = p0;
    while (p1 < chars_.size() && chars_[p1].cp != U'\n') ++p1;
    AssignFonts(p0, p1);
    const bool rtl = style.direction == TextDirection::Auto ? ResolveRightToLeft(p0, p1)
                                                            : style.direction == TextDirection::RightToLeft;
    ShapeRange(p0, p1, rtl, paragraphGlyphs_);
    ComputeAdvances(p0, p1);
    p0 = p1 + 1;
  }
  const bool wrap = style.wrap && style.boxWidth > 0.0f;
  const auto fits = [&](float size) {
    const uint32_t fixed = ToFixed(size);
    const float scale = static_cast<float>(fixed) / static_cast<float>(reference);
    for (FontId id : *chain_) fonts_.SetSize(id, fixed);
    float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;
    TakeLineMetrics(style, ascent, descent, lineHeight);
    size_t lines = 0;
    float width = 0.0f;
    for (size_t p0 = 0; p0 <= chars_.size();) {
      size_t p1 = p0;
      while (p1 < chars_.size() && chars_[p1].cp != U'\n') ++p1;
      breaks_.clear();
      if (wrap) {
        BreakParagraph(p0, p1, style.boxWidth, scale);
      } else {
        float w = 0.0f;
        for (size_t i = p0; i < p1; ++i) w += chars_[i].advance;
        breaks_.push_back({p0, p1, w * scale});
      }
      lines += breaks_.size();
      for (const LineRange& r : breaks_) width = std::max(width, r.width);
      p0 = p1 + 1;
    }
    const float height = static_cast<float>(lines) * lineHeight;
    return !(style.boxWidth > 0.0f && width > style.boxWidth + kFitSlack) &&
           !(style.boxHeight > 0.0f && height > style.boxHeight + kFitSlack);
  };
  if (fits(maxSize)) return maxSize;
  // Whole pixel sizes strictly between the bounds; lo is the best that fits, or the floor.
  float lo = minSize;
  int a = static_cast<int>(std::floor(minSize)) + 1;
  int b = static_cast<int>(std::ceil(maxSize)) - 1;
  while (a <= b) {
    const int mid = a + (b - a) / 2;
    if (fits(static_cast<float>(mid))) {
      lo = static_cast<float>(mid);
      a = mid + 1;
    } else {
      b = mid - 1;
    }
  }
  return lo;
}

}  // namespace engine
