/*
 * Turns a language tag or script into an ordered list of font faces, and hands out ids that are
 * positions in one shared vector of faces. ChainFor tries candidate families through FirstOf and
 * FindFamily; fontconfig names a file for each, and LoadFile opens it with FreeType. Files,
 * families and chains each have a cache that also keeps failures, so a font installed later is not
 * noticed for a name already looked up. A face holds one size at a time, so SetSize has to run
 * before the face or its HarfBuzz font is used.
 */
#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Searches only the first count slots. The unused ones hold 0, which is also a real id, so
// scanning the whole array would find face 0 in an empty chain.
bool FontChain::Contains(FontId id) const { return std::find(begin(), end(), id) != end(); }

void FontChain::Add(FontId id) {
  // A repeated id keeps its earlier, higher place. ChainFor depends on this: it adds the
  // language's own face first, then the full list again.
  if (id == kNoFont || Contains(id) || count == kCapacity) return;
  fonts[count++] = id;
}

namespace {

// With is_transparent here and std::equal_to<> below, find() takes a string_view directly, so a
// cache hit needs no temporary std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, and char may be signed, so each byte goes
  // through unsigned char first. UTF-8 bytes above 0x7F would otherwise be negative.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The size test must come first: this form of std::equal reads as many characters from b as a
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Primary subtag plus whether a Chinese tag asks for traditional characters.
struct ParsedTag {
  std::string primary;
  bool traditional = false;
};

ParsedTag ParseTag(std::string_view tag) {
  ParsedTag out;
  const std::string lower = Lower(tag);
  const size_t cut = lower.find_first_of("-_");
  // Without a separator cut is npos and substr keeps the whole tag, so "ja" gives "ja" and "zh_TW"
  // gives "zh".
  out.primary = lower.substr(0, cut);
  if (cut != std::string::npos) {
    const std::string_view rest = std::string_view(lower).substr(cut);
    // "zh-Hant" leaves "-hant" and "zh_TW" leaves "_tw" to search, and both set the flag. ChainFor
    // reads it only when the primary subtag is "zh".
    out.traditional = rest.find("hant") != std::string_view::npos || rest.find("tw") != std::string_view::npos ||
                      rest.find("hk") != std::string_view::npos || rest.find("mo") != std::string_view::npos;
  }
  return out;
}

// Candidate families per script, best first; the first one installed wins.
// Live libraries; the last one to go shuts fontconfig down so its configuration is freed.
int gLibraries = 0;

constexpr std::string_view kLatin[] = {"Noto Sans"};
constexpr std::string_view kArabic[] = {"Noto Naskh Arabic", "Noto Kufi Arabic", "Noto Sans Arabic"};
constexpr std::string_view kHebrew[] = {"Noto Sans Hebrew"};
constexpr std::string_view kThai[] = {"Noto Sans Thai"};
constexpr std::string_view kJapanese[] = {"Noto Sans CJK JP"};
constexpr std::string_view kKorean[] = {"Noto Sans CJK KR"};
constexpr std::string_view kSimplified[] = {"Noto Sans CJK SC"};
// Order matters here: the TC face is tried first even for a tag such as "zh-HK".
constexpr std::string_view kTraditional[] = {"Noto Sans CJK TC", "Noto Sans CJK HK"};

}  // namespace

struct FontLibrary::Impl {
  // One opened face. Its index in faces is its FontId, so entries must never be removed or
  // reordered while ids are in use.
  struct Entry {
    FT_Face face = nullptr;
    std::string family;
    // 0 means no size has been set, or the last request failed.
    uint32_t size26_6 = 0;
    hb_font_t* hb = nullptr;
    uint32_t hbSize26_6 = 0;  // the size hb last read from the face
  };

  FT_Library library = nullptr;
  bool fontconfigReady = false;
  std::vector<Entry> faces;
  StringMap<FontId> byFile;    // "path#index"
  StringMap<FontId> byFamily;  // lower-case family, misses stored as kNoFont
  // Keyed by the tag exactly as passed, so "en" and "EN" build separate entries.
  StringMap<FontChain> chains;

  // Stops at the first hit, so families after it are neither looked up nor logged as missing.
  FontId FirstOf(FontLibrary& lib, std::initializer_list<std::string_view> families) {
    for (std::string_view f : families) {
      const FontId id = lib.FindFamily(f);
      if (id != kNoFont) return id;
    }
    return kNoFont;
  }

  template <size_t N>
  FontId FirstOf(FontLibrary& lib, const std::string_view (&families)[N]) {
    for (std::string_view f : families)
      if (const FontId id = lib.FindFamily(f); id != kNoFont) return id;
    return kNoFont;
  }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    Log::Error("text: FreeType failed to start; text will not draw");
  }
  impl_->fontconfigReady = FcInit() == FcTrue;
  // Counts only successful starts, matching the destructor, which decrements only when
  // fontconfigReady is set.
  if (impl_->fontconfigReady) ++gLibraries;
  if (!impl_->fontconfigReady) Log::Error("text: fontconfig failed to start; only font files load");
}

FontLibrary::~FontLibrary() {
  for (auto& e : impl_->faces) {
    // The HarfBuzz font holds its own reference to the face, so it is released first. FT_Done_Face
    // then drops the library's reference, and FreeType itself goes last.
    if (e.hb) hb_font_destroy(e.hb);
    FT_Done_Face(e.face);
  }
  if (impl_->library) FT_Done_FreeType(impl_->library);
  if (impl_->fontconfigReady && --gLibraries == 0) FcFini();
}

bool FontLibrary::Available() const { return impl_->library != nullptr; }

FontId FontLibrary::LoadFile(const std::string& path, int faceIndex) {
  if (!impl_->library) return kNoFont;
  std::string key = path + "#" + std::to_string(faceIndex);
  if (auto it = impl_->byFile.find(key); it != impl_->byFile.end()) return it->second;
  FontId id = kNoFont;
  FT_Face face = nullptr;
  // kNoFont is 65535, so at most 65535 faces are kept and the highest id is 65534. No real face
  // can be given the value that means "none".
  if (impl_->faces.size() >= kNoFont) {
    Log::Error("text: too many font faces, not loading {}", path);
  } else if (FT_New_Face(impl_->library, path.c_str(), faceIndex, &face) != 0 || face == nullptr) {
    Log::Warn("text: cannot load font {} face {}", path, faceIndex);
  } else if (!FT_IS_SCALABLE(face)) {
    Log::Warn("text: font {} is not scalable, skipped", path);
    FT_Done_Face(face);
  } else {
    id = static_cast<FontId>(impl_->faces.size());
    // FreeType may leave family_name null, and building a std::string from null is undefined,
    // hence the empty fallback.
    impl_->faces.push_back({face, face->family_name ? face->family_name : "", 0});
  }
  // Failed loads are stored as kNoFont too, so a bad file is tried and logged once. Face 2 of
  // "a.ttc" has the key "a.ttc#2".
  impl_->byFile.emplace(std::move(key), id);
  return id;
}

FontId FontLibrary::FindFamily(std::string_view family) {
  std::string key = Lower(family);
  if (auto it = impl_->byFamily.find(key); it != impl_->byFamily.end()) return it->second;
  FontId id = kNoFont;
  if (impl_->library && impl_->fontconfigReady) {
    // A string_view need not end in a zero byte, but fontconfig reads a C string, so a copy is
    // made.
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // fontconfig expects both substitution steps, in this order, before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      // A collection face lists several family names ("Noto Sans CJK JP", "Noto Sans CJK KR", ...
      // are separate faces, but one face may carry aliases), so accept any of them.
      bool sameFamily = false;
      FcChar8* matchedFamily = nullptr;
      for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &matchedFamily) == FcResultMatch; ++n)
        if (EqualsNoCase(reinterpret_cast<const char*>(matchedFamily), family)) sameFamily = true;
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        id = LoadFile(reinterpret_cast<const char*>(file), index);
        // Replaces the name FreeType reported with the one asked for. If two families lead to the
        // same file and index they share one id, and the later lookup's name stays.
        if (id != kNoFont) impl_->faces[id].family = std::string(family);
      }
      // The file and family strings belong to match, so it is destroyed only after LoadFile has
      // used them.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  if (id == kNoFont) Log::Warn("text: font family '{}' not installed; falling back", family);
  impl_->byFamily.emplace(std::move(key), id);
  return id;
}

const FontChain& FontLibrary::ChainFor(std::string_view languageTag) {
  if (auto it = impl_->chains.find(languageTag); it != impl_->chains.end()) return it->second;
  const ParsedTag tag = ParseTag(languageTag);
  Impl& m = *impl_;
  const std::string& p = tag.primary;

  FontChain chain;
  FontId cjk = kNoFont;
  if (p == "ko") {
    cjk = m.FirstOf(*this, kKorean);
  } else if (p == "zh" || p == "yue") {
    // "yue" takes the traditional faces whatever follows in the tag; "zh" does so only when
    // ParseTag set the flag.
    cjk = tag.traditional || p == "yue" ? m.FirstOf(*this, kTraditional) : m.FirstOf(*this, kSimplified);
  }
  // Serves Japanese, languages that chose no CJK face above, and Korean or Chinese when their own
  // face is missing.
  if (cjk == kNoFont) cjk = m.FirstOf(*this, kJapanese);
  // Other CJK faces stay reachable when the preferred collection member is missing.
  const FontId anyCjk = cjk != kNoFont ? cjk : m.FirstOf(*this, {"Noto Sans CJK SC", "Noto Sans CJK KR", "Noto Sans CJK TC"});

  // These four lines only decide which face leads. For "ar" the chain becomes Arabic, Latin,
  // Hebrew, Thai, CJK, as the second Arabic add is ignored. That is at most five faces, within the
  // capacity of eight.
  if (p == "ar" || p == "fa" || p == "ur") chain.Add(m.FirstOf(*this, kArabic));
  if (p == "he" || p == "iw" || p == "yi") chain.Add(m.FirstOf(*this, kHebrew));
  if (p == "th") chain.Add(m.FirstOf(*this, kThai));
  if (p == "ja" || p == "ko" || p == "zh" || p == "yue") chain.Add(anyCjk);
  chain.Add(m.FirstOf(*this, kLatin));
  chain.Add(m.FirstOf(*this, kArabic));
  chain.Add(m.FirstOf(*this, kHebrew));
  chain.Add(m.FirstOf(*this, kThai));
  chain.Add(anyCjk);

  if (chain.count == 0 && m.library && m.fontconfigReady) {
    // No Noto font at all: take whatever fontconfig offers for the language.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // The language is a hint to fontconfig's matching; an empty tag simply goes without one.
    if (!p.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(p.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        chain.Add(LoadFile(reinterpret_cast<const char*>(file), index));
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    Log::Warn("text: no Noto fonts for '{}'; using the system default", languageTag);
  }
  if (chain.count == 0) Log::Error("text: no font at all for '{}'; text will not draw", languageTag);
  // Returning a reference is sound because unordered_map never moves its elements, even when later
  // tags make it rehash.
  return m.chains.emplace(std::string(languageTag), chain).first->second;
}

const FontChain& FontLibrary::ChainForScript(Script script) {
  switch (script) {
    case Script::Arabic: return ChainFor("ar");
    case Script::Hebrew: return ChainFor("he");
    case Script::Thai: return ChainFor("th");
    case Script::Han: return ChainFor("zh-Hans");
    case Script::Kana: return ChainFor("ja");
    case Script::Hangul: return ChainFor("ko");
    // ChainFor has no leading face for "el" or "ru", so Greek and Cyrillic start with the Latin
    // family when it is installed.
    case Script::Greek: return ChainFor("el");
    case Script::Cyrillic: return ChainFor("ru");
    case Script::Latin: break;
  }
  return ChainFor("en");
}

// The ranges do not overlap, so the order of the tests does not affect the result. Digits,
// punctuation and uncovered scripts reach the end: U+0905, a Devanagari letter, returns Latin.
Script ScriptOf(char32_t cp) {
  if (cp >= 0x0370 && cp <= 0x03FF) return Script::Greek;
  if (cp >= 0x1F00 && cp <= 0x1FFF) return Script::Greek;
  if (cp >= 0x0400 && cp <= 0x052F) return Script::Cyrillic;
  if (cp >= 0x0590 && cp <= 0x05FF) return Script::Hebrew;
  if ((cp >= 0x0600 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF)) return Script::Arabic;
  if (cp >= 0xFB1D && cp <= 0xFB4F) return Script::Hebrew;
  if (cp >= 0x0E00 && cp <= 0x0E7F) return Script::Thai;
  if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) return Script::Kana;
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF)) return Script::Hangul;
  if ((cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3FFFF))
    return Script::Han;
  return Script::Latin;
}

// This one bounds test also rejects kNoFont, since LoadFile never lets the vector grow past 65535
// entries.
FT_Face FontLibrary::Face(FontId id) const { return id < impl_->faces.size() ? impl_->faces[id].face : nullptr; }

const std::string& FontLibrary::FamilyName(FontId id) const {
  // Static, so the reference returned for an unknown id stays valid after the call.
  static const std::string none;
  return id < impl_->faces.size() ? impl_->faces[id].family : none;
}

bool FontLibrary::HasGlyph(FontId id, char32_t cp) const {
  FT_Face face = Face(id);
  // FreeType returns glyph index 0 when the face has no mapping for the character.
  return face && FT_Get_Char_Index(face, cp) != 0;
}

bool FontLibrary::SetSize(FontId id, uint32_t size26_6) {
  if (id >= impl_->faces.size()) return false;
  Impl::Entry& e = impl_->faces[id];
  if (e.size26_6 == size26_6) return true;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  // 26.6 fixed point counts 64ths of a pixel, so 12 pixels is 768.
  request.width = static_cast<FT_Long>(size26_6);
  request.height = static_cast<FT_Long>(size26_6);
  if (FT_Request_Size(e.face, &request) != 0) {
    // Forgets the old size after a failure, so asking for that size again goes to FreeType instead
    // of returning early.
    e.size26_6 = 0;
    return false;
  }
  e.size26_6 = size26_6;
  return true;
}

hb_font_t* FontLibrary::HarfBuzzFont(FontId id) {
  if (id >= impl_->faces.size()) return nullptr;
  Impl::Entry& e = impl_->faces[id];
  if (!e.hb) {
    // The font takes its own reference to the face. The library keeps ownership of the result, so
    // callers must not destroy it.
    e.hb = hb_ft_font_create_referenced(e.face);
    // Unhinted advances scale linearly with size, which keeps auto size monotonic.
    hb_ft_font_set_load_flags(e.hb, FT_LOAD_NO_HINTING);
    e.hbSize26_6 = e.size26_6;
  } else if (e.hbSize26_6 != e.size26_6) {
    // HarfBuzz keeps a scale read from the face, so after SetSize changes the size it must read it
    // again, or advances would stay at the old size.
    hb_ft_font_changed(e.hb);
    e.hbSize26_6 = e.size26_6;
  }
  return e.hb;
}

size_t FontLibrary::FaceCount() const { return impl_->faces.size(); }

std::string_view LanguageTagForName(std::string_view name) {
  struct Pair {
    std::string_view name, tag;
  };
  static constexpr Pair kNames[] = {
      {"Arabic", "ar"},      {"Chinese", "zh-Hans"},  {"Dutch", "nl"},      {"English", "en"},   {"French", "fr"},
      {"Filipino", "fil"},   {"German", "de"},        {"Greek", "el"},      {"Hebrew", "he"},    {"Indonesian", "id"},
      {"Italian", "it"},     {"Japanese", "ja"},      {"Korean", "ko"},     {"Malay", "ms"},     {"Polish", "pl"},
      {"Portuguese", "pt"},  {"Russian", "ru"},       {"Spanish", "es"},    {"Swedish", "sv"},   {"Thai", "th"},
        {"Turkish", "tr"},     {"Vietnamese", "vi"},
  };
  // Case is ignored, so "FRENCH" gives "fr". The returned view points at a string literal and
  // never dangles.
  for (const Pair& p : kNames)
    if (EqualsNoCase(p.name, name)) return p.tag;
  return "en";
}

bool IsRightToLeftLanguage(std::string_view languageTag) {
  // Compared on the tag itself, without a temporary string: GCC's inliner took the short
  // string's buffer for uninitialised at -O3.
  const std::string_view primary = languageTag.substr(0, languageTag.find_first_of("-_"));
  // Compares the whole primary subtag: "ar-EG" matches through "ar", while "arc" does not. These
  // are the same six codes that ChainFor leads with Arabic or Hebrew faces, so a new one belongs
  // in both places.
  for (std::string_view rtl : {"ar", "fa", "ur", "he", "iw", "yi"})
    if (EqualsNoCase(primary, rtl)) return true;
  return false;
}

}  // namespace engine
