#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextShaper.h"

namespace engine::test {

// One library for the whole binary: loading the CJK collection is the slow part.
inline FontLibrary& SharedFonts() {
  static FontLibrary fonts;
  return fonts;
}

// Skips the test when a family the case depends on is not installed.
#define VC_REQUIRE_FONT(family)                                                          \
  do {                                                                                    \
    if (::engine::test::SharedFonts().FindFamily(family) == ::engine::kNoFont)            \
      GTEST_SKIP() << "font '" << (family) << "' is not installed (fonts-noto-core/cjk)"; \
  } while (0)

inline TextStyle Style(std::string_view language, float size = 24.0f) {
  TextStyle s;
  s.language = std::string(language);
  s.pixelSize = size;
  return s;
}

}  // namespace engine::test
