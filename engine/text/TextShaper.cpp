/*
 * Turns UTF-8 into glyphs placed in a box. Prepare decodes the text into one record per character
 * and picks the font chain; LayoutAt and FitPrepared read what it left, so it must run first. For
 * each paragraph, faces are assigned, the direction is resolved, ShapeRange makes glyphs in visual
 * order, and ComputeAdvances sums their widths back onto the characters, which is what
 * BreakParagraph measures. EmitLine then collects the glyphs of a line, and LayoutAt aligns the
 * lines once their widths are known. Auto sizing shapes at the largest size and searches with
 * scaled widths before the real layout.
 */
#include "engine/text/TextShaper.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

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
  // Joiners and variation selectors are listed by hand because fonts often lack them, and a lookup
  // of their own could move them to another face and cut an emoji or Arabic sequence in two.
  // Combining marks are caught below by their bidi type.
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return true;
  return fribidi_get_bidi_type(static_cast<FriBidiChar>(cp)) == FRIBIDI_TYPE_NSM;
}

// Pixels to 26.6 fixed point, rounded to the nearest 1/64 and never below one pixel: 16.0 gives
// 1024, 12.3 gives 787, 0.25 gives 64.
uint32_t ToFixed(float pixels) { return static_cast<uint32_t>(std::lround(std::max(pixels, 1.0f) * 64.0f)); }

// Tolerance in pixels for sums of float advances: in a box 100 wide a line of 100.005 still fits,
// one of 100.02 does not.
constexpr float kFitSlack = 0.01f;

}  // namespace

TextShaper::TextShaper(FontLibrary& fonts) : fonts_(fonts), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

// Fills text_ and chars_ so that a character's byte offset is the same in text_ and in the
// caller's string; clusters depend on that. Returns false when the language's chain has no face,
// and the callers then skip shaping.
bool TextShaper::Prepare(std::string_view utf8, const TextStyle& style) {
  text_.clear();
  chars_.clear();
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    char32_t cp = Utf8::Next(utf8, pos);
    // The replacement character can also be in the text itself, as the bytes EF BF BD; that one is
    // kept, and only bytes that failed to decode count as malformed.
    const bool malformed = cp == Utf8::kReplacement && utf8.substr(start, 3) != "\xEF\xBF\xBD";
    // Control characters, tab and carriage return included, become a space, one byte for one byte;
    // the line feed alone is kept, as the paragraph mark.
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

// Prefers the previous character's face, then the first in the chain that has the glyph. Line
// feeds lie outside the ranges passed in, so they keep kNoFont and TakeLineMetrics does not count
// them.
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
      // No face has the character: staying in the current one avoids splitting the run, and
      // shaping usually yields glyph 0, which EmitLine counts as missing.
      if (font == kNoFont) font = prev != kNoFont ? prev : chain_->Primary();
    }
    chars_[i].font = font;
  }
}

// The first letter decides, and digits or punctuation before it are passed over: "12" followed by
// a Hebrew word is right-to-left, while "12" alone takes the language's direction.
bool TextShaper::ResolveRightToLeft(size_t c0, size_t c1) const {
  for (size_t i = c0; i < c1; ++i) {
    const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(chars_[i].cp));
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return languageRightToLeft_;
}

// Bidi levels from FriBidi, runs of one level, script and face, put in visual order, each
// shaped by HarfBuzz with the face's kept font; the range is the shaping context.
void TextShaper::ShapeRange(size_t c0, size_t c1, bool rightToLeft, std::vector<RawGlyph>& out) {
  out.clear();
  if (c0 >= c1) return;
  const uint32_t b0 = chars_[c0].byte;
  // chars_ has no end entry, so a range that reaches the end takes the size of text_ as its last
  // byte.
  const uint32_t b1 = c1 < chars_.size() ? chars_[c1].byte : static_cast<uint32_t>(text_.size());
  const size_t n = c1 - c0;
  codepoints_.resize(n);
  bidiTypes_.resize(n);
  bracketTypes_.resize(n);
  levels_.resize(n);
  scripts_.resize(n);
  for (size_t i = 0; i < n; ++i) codepoints_[i] = static_cast<uint32_t>(chars_[c0 + i].cp);
  // The scratch vectors hold plain integers, which keeps FriBidi's types out of the header; their
  // elements must stay the same width as the types they are cast to here.
  const auto* cps = reinterpret_cast<const FriBidiChar*>(codepoints_.data());
  auto* types = reinterpret_cast<FriBidiCharType*>(bidiTypes_.data());
  auto* brackets = reinterpret_cast<FriBidiBracketType*>(bracketTypes_.data());
  auto* levels = reinterpret_cast<FriBidiLevel*>(levels_.data());
  fribidi_get_bidi_types(cps, static_cast<FriBidiStrIndex>(n), types);
  fribidi_get_bracket_types(cps, static_cast<FriBidiStrIndex>(n), types, brackets);
  FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // Zero means FriBidi failed; the whole range then gets a single level in the base direction, so
  // text still comes out, only without mixed directions.
  if (fribidi_get_par_embedding_levels_ex(types, brackets, static_cast<FriBidiStrIndex>(n), &base, levels) == 0)
    for (size_t i = 0; i < n; ++i) levels_[i] = rightToLeft ? 1 : 0;

  // Common and inherited characters (spaces, digits, punctuation, marks) take the script
  // around them: the one before, or at the start the first one after.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < n; ++i) {
    hb_script_t sc = hb_unicode_script(unicode, codepoints_[i]);
    if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) sc = last;
    scripts_[i] = static_cast<uint32_t>(sc);
    if (sc != HB_SCRIPT_INVALID) last = sc;
  }
  // Only characters at the start can still be unset, as later ones copied the script before them.
  // In "(abc" the bracket becomes Latin here; a range with no script at all, such as "123", ends
  // as Common.
  hb_script_t next = HB_SCRIPT_COMMON;
  for (size_t i = n; i-- > 0;) {
    if (scripts_[i] == static_cast<uint32_t>(HB_SCRIPT_INVALID))
      scripts_[i] = static_cast<uint32_t>(next);
    else
      next = static_cast<hb_script_t>(scripts_[i]);
  }

  runs_.clear();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && levels_[j] == levels_[i] && scripts_[j] == scripts_[i] && chars_[c0 + j].font == chars_[c0 + i].font) ++j;
    // Run bounds count from c0, not from the start of chars_, so lookups in chars_ below add c0
    // while those in levels_ and scripts_ do not.
    runs_.push_back({i, j, levels_[i]});
    i = j;
  }
  // Visual order: from the highest level down to the lowest odd one, reverse every stretch
  // of runs at that level or above.
  int highest = 0, lowestOdd = 127;
  for (const Run& r : runs_) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  // With runs A B C D at levels 0 1 2 1, level 2 reverses C alone and level 1 reverses B C D,
  // giving A D C B. Without an odd level, lowestOdd stays 127 and the loop does not run.
  for (int level = highest; level >= lowestOdd; --level)
    for (size_t i = 0; i < runs_.size();) {
      if (runs_[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs_.size() && runs_[j].level >= level) ++j;
      std::reverse(runs_.begin() + static_cast<std::ptrdiff_t>(i), runs_.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }

  const hb_language_t language = hb_language_from_string(language_.c_str(), -1);
  for (const Run& r : runs_) {
    FontId font = chars_[c0 + r.c0].font;
    hb_font_t* hb = fonts_.HarfBuzzFont(font);
    // The assignment inside the call matters: the glyphs must carry the face that really shaped
    // them, since glyph numbers mean something only within their own face.
    if (!hb && chain_->count > 0) hb = fonts_.HarfBuzzFont(font = chain_->Primary());
    if (!hb) {
      Log::Warn("text: no face to shape {} bytes with", b1 - b0);
      continue;
    }
    const uint32_t rs = chars_[c0 + r.c0].byte;
    const uint32_t re = c0 + r.c1 < chars_.size() ? chars_[c0 + r.c1].byte : static_cast<uint32_t>(text_.size());
    hb_buffer_clear_contents(buffer_);
    // HarfBuzz gets the whole range as text and the run as the item to shape, so letters at a
    // run's edge can see their neighbours, as Arabic joining needs.
    hb_buffer_add_utf8(buffer_, text_.data() + b0, static_cast<int>(b1 - b0), static_cast<unsigned>(rs - b0),
                       static_cast<int>(re - rs));
    // Clearing the buffer also dropped its direction, script and language, so each run sets them
    // again. A right-to-left run comes back already in visual order, which is why only whole runs
    // were reversed above.
    hb_buffer_set_direction(buffer_, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, static_cast<hb_script_t>(scripts_[r.c0]));
    hb_buffer_set_language(buffer_, language);
    hb_shape(hb, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    // Positions are 26.6, hence the division by 64. Clusters count bytes from b0, so it is added
    // back: with b0 at 12, cluster 3 is byte 15 of text_.
    for (unsigned g = 0; g < count; ++g)
      out.push_back({font, info[g].codepoint, static_cast<float>(pos[g].x_advance) / 64.0f,
                     static_cast<float>(pos[g].x_offset) / 64.0f, static_cast<float>(pos[g].y_offset) / 64.0f,
                     info[g].cluster + b0});
  }
}

// Binary search, which relies on chars_ being in byte order; returns c1 when no character in the
// range starts at or after the byte.
size_t TextShaper::CharAtByte(uint32_t byte, size_t c0, size_t c1) const {
  auto it = std::lower_bound(chars_.begin() + static_cast<std::ptrdiff_t>(c0), chars_.begin() + static_cast<std::ptrdiff_t>(c1),
                             byte, [](const Char& c, uint32_t b) { return c.byte < b; });
  return static_cast<size_t>(it - chars_.begin());
}

// Needs the glyphs of this same range in paragraphGlyphs_. If "fi" becomes one ligature 10 wide,
// the f gets 10 and the i gets 0 and no clusterStart, so a line cannot break inside it.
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
  // The first character counts as a start even if no glyph points at it, so the range never opens
  // in the middle of a cluster.
  if (c0 < c1) chars_[c0].clusterStart = true;
}

// The listed types keep their order under a left-to-right base; right-to-left letters, Arabic
// numbers and explicit direction marks fall to the default.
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

// With a limit of 100, words 40 wide and spaces 10 wide, "aaa bbb ccc" reaches 90 after bbb; the
// next letter would pass 100, so the line ends before ccc with width 90 and the space between
// stays in its range, uncounted.
void TextShaper::BreakParagraph(size_t c0, size_t c1, float maxWidth, float scale) {
  if (c0 == c1) breaks_.push_back({c0, c1, 0.0f});  // an empty paragraph is still a line
  size_t start = c0;
  while (start < c1) {
    float width = 0.0f;    // up to the last non-space
    float pending = 0.0f;  // trailing spaces, which may hang past the edge
    // c1 stands for "no break found yet"; a real break is an index below c1, so the two cannot be
    // confused.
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
      // Testing i > start lets a line take its first cluster even when that is wider than the box,
      // so each pass moves forward and the loop ends.
      if (i > start && c.clusterStart && width + pending + clusterWidth > maxWidth + kFitSlack) {
        if (lastBreak != c1 && lastBreak > start) {
          end = lastBreak;
          width = widthAtBreak;
        } else {
          end = i;  // one word longer than the line: cut it between clusters
          cutWord_ = true;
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

// Takes the glyphs whose cluster lies in the line's bytes, so a wrapped line can be cut from the
// whole paragraph's glyphs. Positions start at x 0 on the baseline; LayoutAt moves them into the
// box later.
void TextShaper::EmitLine(size_t c0, size_t c1, bool rightToLeft, const RawGlyph* first, const RawGlyph* last, TextLayout& out) {
  TextLine line;
  line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
  line.byteStart = c0 < chars_.size() ? chars_[c0].byte : static_cast<uint32_t>(text_.size());
  line.byteEnd = c1 < chars_.size() ? chars_[c1].byte : static_cast<uint32_t>(text_.size());
  line.rightToLeft = rightToLeft;
  float pen = 0.0f;
  for (const RawGlyph* g = first; g != last; ++g) {
    if (g->cluster < line.byteStart || g->cluster >= line.byteEnd) continue;  // a slice of the paragraph
    // The pen restarts for each line and moves by advance only, while offsets shift just the one
    // glyph. HarfBuzz's y points up and the layout's down, hence the minus.
    out.glyphs.push_back({g->font, g->glyph, pen + g->xOffset, -g->yOffset, g->advance, g->cluster});
    if (g->glyph == 0) ++out.missingGlyphs;
    pen += g->advance;
  }
  line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
  line.width = pen;
  out.lines.push_back(line);
}

// Reads the faces' current size, so SetSize must come first, and the fonts in chars_, so
// AssignFonts must have run. Returns false when no face in use had metrics and the primary one
// stood in, as for empty text.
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
  // Spacing scales the line height but not the ascent, so extra room goes below a line: ascent 15,
  // descent 5 and height 23 give 23, or 34.5 at spacing 1.5.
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
  // The end index itself is allowed, so empty text still gives one line and "a" followed by a line
  // feed gives two, the second empty.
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
      // Spaces are trimmed only where wrapping split the paragraph; one that stays whole keeps
      // them, and then its first shaping can be used as it is, even with right-to-left runs.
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

  // An unbounded side takes the text's own size, so a short line still centres or right-aligns
  // against the widest one.
  const float boxW = style.boxWidth > 0.0f ? style.boxWidth : out.width;
  const float boxH = style.boxHeight > 0.0f ? style.boxHeight : out.height;
  float top = 0.0f;
  // Text taller than the box gives a negative top: 140 in a box of 100 centres at -20 and sticks
  // out equally on both sides.
  if (style.verticalAlign == VerticalAlign::Middle) top = (boxH - out.height) * 0.5f;
  if (style.verticalAlign == VerticalAlign::Bottom) top = boxH - out.height;
  for (size_t n = 0; n < out.lines.size(); ++n) {
    TextLine& line = out.lines[n];
    HorizontalAlign align = style.align;
    if (align == HorizontalAlign::Start) align = line.rightToLeft ? HorizontalAlign::Right : HorizontalAlign::Left;
    if (align == HorizontalAlign::End) align = line.rightToLeft ? HorizontalAlign::Left : HorizontalAlign::Right;
    line.x = align == HorizontalAlign::Centre ? (boxW - line.width) * 0.5f : align == HorizontalAlign::Right ? boxW - line.width : 0.0f;
    line.baseline = top + out.ascent + static_cast<float>(n) * out.lineHeight;
    // EmitLine left the glyphs relative to their line, so this shift must happen exactly once.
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
  // Swapped bounds are put in order, so the range is valid whichever is larger.
  const float minSize = std::min(style.minSize, style.maxSize);
  float size = FitPrepared(style, minSize, std::max(style.minSize, style.maxSize));
  LayoutAt(ToFixed(size), style, out);
  // The search measures with scaled advances; if rounding tipped the real layout over, step down.
  for (int tries = 0; out.overflows && size > minSize && tries < 3; ++tries) {
    // Goes to a lower whole size, 20 to 19 or 20.25 to 19, but not under minSize. After three
    // tries, or at minSize, the layout stands even if it still overflows.
    size = std::max(minSize, std::floor(size - 0.5f));
    LayoutAt(ToFixed(size), style, out);
  }
}

// Does a full layout into probe_, so it costs as much as Shape and honours autoSize too.
TextShaper::Extent TextShaper::Measure(std::string_view utf8, const TextStyle& style) {
  Shape(utf8, style, probe_);
  return {probe_.width, probe_.height};
}

// The bounds come from the arguments; the style's pixelSize, autoSize, minSize and maxSize play no
// part. Faces are left at the last size tried, so a layout must set its own size again, as
// LayoutAt does.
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
    // Goes through the same rounding as LayoutAt, so both use the same size. With a reference of
    // 72 pixels, 36 gives 2304 / 4608, a scale of 0.5; line metrics do not scale this way and are
    // read from the faces again.
    const uint32_t fixed = ToFixed(size);
    const float scale = static_cast<float>(fixed) / static_cast<float>(reference);
    for (FontId id : *chain_) fonts_.SetSize(id, fixed);
    float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;
    TakeLineMetrics(style, ascent, descent, lineHeight);
    size_t lines = 0;
    float width = 0.0f;
    cutWord_ = false;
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
    // A size that cuts a word in two does not fit: a smaller one keeps words whole. Only the
    // smallest size, the fallback, may still cut.
    return !cutWord_ && !(style.boxWidth > 0.0f && width > style.boxWidth + kFitSlack) &&
           !(style.boxHeight > 0.0f && height > style.boxHeight + kFitSlack);
  };
  // Tried first because the search below leaves maxSize out; when the text fits at full size, no
  // search is needed.
  if (fits(maxSize)) return maxSize;
  // Whole pixel sizes strictly between the bounds; lo is the best that fits, or the floor.
  float lo = minSize;
  // Bounds 8 and 72 search 9 to 71, starting at 40; 8.5 and 20.25 search 9 to 20. Halving assumes
  // that if a size fits, smaller ones do too. minSize itself is never tested, only returned when
  // nothing else fits.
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
