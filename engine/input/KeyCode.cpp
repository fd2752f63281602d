/*
 * Translates between KeyCode, script names and SDL keycodes through one constant table indexed by
 * the KeyCode's numeric value. Going from a KeyCode is a direct lookup, while coming from a name
 * or an SDL code is a linear search. Unknown input gives None or its SDL counterpart, never an
 * error.
 */
#include "engine/input/KeyCode.h"

#include <SDL.h>

#include <array>

namespace engine {

namespace {
struct KeyInfo {
  std::string_view name;
  int32_t sdl;
};
// Rows must stand in exactly the enumerators' order: KeyCode::C has the value 3 and reads row 3. A
// key added in the middle of the enum needs its row at the same place, or the keys after it get
// their neighbours' names and codes. Too many rows fail to compile, but a missing one does not: it
// leaves an empty row at the end.
constexpr std::array<KeyInfo, static_cast<size_t>(KeyCode::Count)> kKeys = {{
    {"None", SDLK_UNKNOWN},
    {"A", SDLK_a},
    {"B", SDLK_b},
    {"C", SDLK_c},
    {"D", SDLK_d},
    {"E", SDLK_e},
    {"F", SDLK_f},
    {"G", SDLK_g},
    {"H", SDLK_h},
    {"I", SDLK_i},
    {"J", SDLK_j},
    {"K", SDLK_k},
    {"L", SDLK_l},
    {"M", SDLK_m},
    {"N", SDLK_n},
    {"O", SDLK_o},
    {"P", SDLK_p},
    {"Q", SDLK_q},
    {"R", SDLK_r},
    {"S", SDLK_s},
    {"T", SDLK_t},
    {"U", SDLK_u},
    {"V", SDLK_v},
    {"W", SDLK_w},
    {"X", SDLK_x},
    {"Y", SDLK_y},
    {"Z", SDLK_z},
    {"Alpha0", SDLK_0},
    {"Alpha1", SDLK_1},
    {"Alpha2", SDLK_2},
    {"Alpha3", SDLK_3},
    {"Alpha4", SDLK_4},
    {"Alpha5", SDLK_5},
    {"Alpha6", SDLK_6},
    {"Alpha7", SDLK_7},
    {"Alpha8", SDLK_8},
    {"Alpha9", SDLK_9},
    {"Space", SDLK_SPACE},
    {"Return", SDLK_RETURN},
    {"Escape", SDLK_ESCAPE},
    {"Backspace", SDLK_BACKSPACE},
    {"Tab", SDLK_TAB},
    {"Delete", SDLK_DELETE},
    {"Insert", SDLK_INSERT},
    {"Home", SDLK_HOME},
    {"End", SDLK_END},
    {"PageUp", SDLK_PAGEUP},
    {"PageDown", SDLK_PAGEDOWN},
    {"LeftShift", SDLK_LSHIFT},
    {"RightShift", SDLK_RSHIFT},
    {"LeftControl", SDLK_LCTRL},
    {"RightControl", SDLK_RCTRL},
    {"LeftAlt", SDLK_LALT},
    {"RightAlt", SDLK_RALT},
    {"UpArrow", SDLK_UP},
    {"DownArrow", SDLK_DOWN},
    {"LeftArrow", SDLK_LEFT},
    {"RightArrow", SDLK_RIGHT},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
    {"F11", SDLK_F11},
    {"F12", SDLK_F12},
    {"Minus", SDLK_MINUS},
    {"Equals", SDLK_EQUALS},
    {"Comma", SDLK_COMMA},
    {"Period", SDLK_PERIOD},
    {"Slash", SDLK_SLASH},
    {"Backquote", SDLK_BACKQUOTE},
    {"Keypad0", SDLK_KP_0},
    {"Keypad1", SDLK_KP_1},
    {"Keypad2", SDLK_KP_2},
    {"Keypad3", SDLK_KP_3},
    {"Keypad4", SDLK_KP_4},
    {"Keypad5", SDLK_KP_5},
    {"Keypad6", SDLK_KP_6},
    {"Keypad7", SDLK_KP_7},
    {"Keypad8", SDLK_KP_8},
    {"Keypad9", SDLK_KP_9},
    {"KeypadEnter", SDLK_KP_ENTER},
    {"KeypadPlus", SDLK_KP_PLUS},
    {"KeypadMinus", SDLK_KP_MINUS},
}};
}  // namespace

// The range check covers Count and any value cast from outside the enum. The view points at a
// string literal, so it stays valid for the whole run.
std::string_view KeyName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeys.size() ? kKeys[i].name : std::string_view("None");
}

// Matches the exact spelling, case included. Row 0 is skipped because "None" gives KeyCode::None
// anyway, so callers cannot tell that name from an unknown one.
KeyCode KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeys.size(); ++i)
    if (kKeys[i].name == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

KeyCode KeyFromSdl(int32_t sdlKeycode) {
  for (size_t i = 1; i < kKeys.size(); ++i)
    if (kKeys[i].sdl == sdlKeycode) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

// KeyCode::None and out-of-range values both give SDLK_UNKNOWN.
int32_t KeyToSdl(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeys.size() ? kKeys[i].sdl : SDLK_UNKNOWN;
}

}  // namespace engine
