#pragma once
// Fonts found through fontconfig, loaded once as FreeType faces, and the fallback
// chain each language shapes with. A missing font is logged and skipped; shaping
// then falls through to the next face, and at worst draws empty boxes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

struct hb_font_t;

namespace engine {

using FontId = uint16_t;
inline constexpr FontId kNoFont = 0xFFFF;

// Faces to try in order for a language. Fixed capacity so it can be copied and
// compared without touching the heap.
struct FontChain {
  static constexpr size_t kCapacity = 8;
  std::array<FontId, kCapacity> fonts{};
  uint8_t count = 0;

  FontId Primary() const { return count ? fonts[0] : kNoFont; }
  bool Contains(FontId id) const;
  void Add(FontId id);  // ignores kNoFont, duplicates and overflow
  const FontId* begin() const { return fonts.data(); }
  const FontId* end() const { return fonts.data() + count; }
};

// The writing systems the game's languages use; everything else counts as Latin.
enum class Script : uint8_t { Latin, Greek, Cyrillic, Arabic, Hebrew, Thai, Han, Kana, Hangul };
Script ScriptOf(char32_t cp);

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when FreeType itself could not start; every lookup then returns kNoFont.
  bool Available() const;

  // The face fontconfig matches for `family`, only if its family really is that one
  // (fontconfig would otherwise hand back any font). Results, misses included, are cached.
  FontId FindFamily(std::string_view family);
  // A face from a file; faceIndex picks a face of a collection.
  FontId LoadFile(const std::string& path, int faceIndex = 0);

  // Fallback chain for a BCP 47 tag ("en", "ar", "he", "th", "ja", "ko", "zh-Hans",
  // "zh-Hant"): the language's own face first, then the faces of the other scripts
  // the game's languages use. Never empty while any font at all is installed.
  const FontChain& ChainFor(std::string_view languageTag);

  // Chain led by the face for a script (Han leads with the Simplified Chinese face).
  const FontChain& ChainForScript(Script script);

  FT_Face Face(FontId id) const;
  const std::string& FamilyName(FontId id) const;
  bool HasGlyph(FontId id, char32_t cp) const;
  // Sets the face's nominal pixel size (26.6 fixed point); skips FreeType when unchanged.
  // Faces are shared by the shaper and the atlas, so both call this before use.
  bool SetSize(FontId id, uint32_t size26_6);
  // The face's HarfBuzz font, made once and kept for the face's life (building one costs far
  // more than shaping a label), following the face's current size; null for an unknown id.
  hb_font_t* HarfBuzzFont(FontId id);
  size_t FaceCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Tag for one of the game's language names ("Arabic" -> "ar", "Chinese" -> "zh-Hans");
// unknown names give "en".
std::string_view LanguageTagForName(std::string_view languageName);
// True for tags whose script runs right to left (Arabic, Hebrew, Persian, Urdu, Yiddish).
bool IsRightToLeftLanguage(std::string_view languageTag);

}  // namespace engine
