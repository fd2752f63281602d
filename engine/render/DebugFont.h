#pragma once
// A built-in 3×5 pixel font for the debug overlay, so it needs no font files. Lower case
// draws as upper case; characters it lacks draw as blanks.
#include <cstdint>

namespace engine::debugfont {

// Rows top to bottom, three bits each (bit 2 is the left column); 0 for unknown characters.
uint16_t Glyph(char c);
inline bool Pixel(uint16_t glyph, int x, int y) { return (glyph >> ((4 - y) * 3 + (2 - x))) & 1u; }

}  // namespace engine::debugfont
