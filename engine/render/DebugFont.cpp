/*
 * Turns a character into a 15-bit pattern whose bits DebugFont.h's Pixel tests one at a time. Bit
 * 14 is the top-left pixel (x 0, y 0) and bit 0 the bottom-right (x 2, y 4), so a new entry must
 * keep that order and leave bit 15 clear.
 */
#include "engine/render/DebugFont.h"

namespace engine::debugfont {

uint16_t Glyph(char c) {
  // Folding the case first lets one set of letter entries serve both.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case '0': return 0x7b6f;
    case '1': return 0x2c97;
    case '2': return 0x73e7;
    case '3': return 0x73cf;
    case '4': return 0x5bc9;
    case '5': return 0x79cf;
    case '6': return 0x79ef;
    case '7': return 0x7292;
    case '8': return 0x7bef;
    case '9': return 0x7bcf;
    case 'A': return 0x2bed;
    case 'B': return 0x6bae;
    case 'C': return 0x3923;
    case 'D': return 0x6b6e;
    case 'E': return 0x79a7;
    case 'F': return 0x79a4;
    case 'G': return 0x396b;
    case 'H': return 0x5bed;
    case 'I': return 0x7497;
    case 'J': return 0x126a;
    case 'K': return 0x5bad;
    case 'L': return 0x4927;
    case 'M': return 0x5fed;
    case 'N': return 0x6b6d;
    case 'O': return 0x2b6a;
    case 'P': return 0x6ba4;
    case 'Q': return 0x2b73;
    case 'R': return 0x6bad;
    case 'S': return 0x388e;
    case 'T': return 0x7492;
    case 'U': return 0x5b6f;
    case 'V': return 0x5b6a;
    case 'W': return 0x5bfd;
    case 'X': return 0x5aad;
    case 'Y': return 0x5a92;
    case 'Z': return 0x72a7;
    case ':': return 0x0410;
    case '.': return 0x0002;
    case '/': return 0x12a4;
    case '-': return 0x01c0;
    case '(': return 0x2922;
    case ')': return 0x224a;
    case '%': return 0x52a5;
    case '=': return 0x0e38;
    case '+': return 0x05d0;
    case ',': return 0x0014;
    case '_': return 0x0007;
    case '>': return 0x4454;
    case '<': return 0x1511;
    // Spaces end here too: no bit is set, so AddText draws nothing but still moves its pen on.
    default: return 0;
  }
}

}  // namespace engine::debugfont
