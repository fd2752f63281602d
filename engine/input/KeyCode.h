#pragma once
// Keys the game reads, independent of SDL's numbering. Names (for scripts) are the
// enumerator names: "A", "Alpha1", "Space", "LeftShift", "F3", "UpArrow", ...
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash, Backquote,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus,
  Count
};

std::string_view KeyName(KeyCode key);
// KeyCode::None for an unknown name.
KeyCode KeyFromName(std::string_view name);
// From an SDL_Keycode; KeyCode::None for keys the game does not use.
KeyCode KeyFromSdl(int32_t sdlKeycode);
int32_t KeyToSdl(KeyCode key);

}  // namespace engine
