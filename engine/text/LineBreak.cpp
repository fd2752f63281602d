#include "engine/text/LineBreak.h"

#include <algorithm>
#include <iterator>

namespace engine::LineBreak {
namespace {

template <size_t N>
bool In(const char32_t (&set)[N], char32_t cp) {
  return std::find(std::begin(set), std::end(set), cp) != std::end(set);
}

// Kept off the start of a line.
constexpr char32_t kNoBreakBefore[] = {
    U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'%', U'\u00BB', U'\u2019', U'\u201D', U'\u2026',
    U'\u3001', U'\u3002', U'\uFF0C', U'\uFF0E', U'\u30FB', U'\uFF1A', U'\uFF1B', U'\uFF01', U'\uFF1F', U'\uFF09',
    U'\u300D', U'\u300F', U'\u3011', U'\u3009', U'\u300B', U'\u3015', U'\u30FC', U'\u3041', U'\u3043', U'\u3045',
    U'\u3047', U'\u3049', U'\u3063', U'\u3083', U'\u3085', U'\u3087', U'\u308E', U'\u30A1', U'\u30A3', U'\u30A5',
    U'\u30A7', U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7', U'\u30EE', U'\u3005', U'\u309D', U'\u30FD',
};
// Kept off the end of a line: opening brackets and quotes, and Thai vowels written before their consonant.
constexpr char32_t kNoBreakAfter[] = {
    U'(', U'[', U'{', U'\u00AB', U'\u2018', U'\u201C', U'\uFF08', U'\u300C', U'\u300E', U'\u3010', U'\u3008',
    U'\u300A', U'\u3014', U'\u0E40', U'\u0E41', U'\u0E42', U'\u0E43', U'\u0E44',
};

}  // namespace

// No-break space is deliberately absent: it exists to join.
bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\u3000' || (cp >= 0x2000 && cp <= 0x200A); }

// Korean is left out: it puts spaces between words and breaks there, as Latin does.
bool BreaksBetweenClusters(char32_t cp) {
  return (cp >= 0x0E00 && cp <= 0x0E7F)       // Thai
         || (cp >= 0x2E80 && cp <= 0x2FDF)    // CJK radicals
         || (cp >= 0x3000 && cp <= 0x30FF)    // CJK punctuation, kana
         || (cp >= 0x3100 && cp <= 0x31FF)    // bopomofo, kana extensions
         || (cp >= 0x3400 && cp <= 0x4DBF)    // CJK extension A
         || (cp >= 0x4E00 && cp <= 0x9FFF)    // CJK unified ideographs
         || (cp >= 0xF900 && cp <= 0xFAFF)    // CJK compatibility ideographs
         || (cp >= 0xFF00 && cp <= 0xFFEF)    // full-width forms
         || (cp >= 0x20000 && cp <= 0x3FFFF);  // CJK extensions B and later
}

bool Allowed(char32_t before, char32_t after) {
  if (IsSpace(after)) return false;  // spaces hang at the end of the line they follow
  if (In(kNoBreakBefore, after) || In(kNoBreakAfter, before)) return false;
  if (IsSpace(before)) return true;
  if (before == U'-' || before == U'\u2010' || before == U'/') return !IsSpace(after);
  return BreaksBetweenClusters(before) || BreaksBetweenClusters(after);
}

}  // namespace engine::LineBreak
