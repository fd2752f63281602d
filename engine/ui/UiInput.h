#pragma once
// What the event system reads each frame: the mouse, touches by finger id and the keys
// that drive navigation. A source fills it (the platform input, or a script in tests).
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine::ui {

enum class UiKey : uint8_t { Tab, Left, Right, Up, Down, Return, Space, Escape, Shift, Count };

struct UiTouch {
  int fingerId = 0;
  glm::vec2 position{0.0f};  // screen pixels, origin bottom left
  bool began = false;
  bool ended = false;  // lifted this frame (still reported at its last position)
};

struct UiInputState {
  bool mousePresent = true;
  glm::vec2 mousePosition{-1.0f};
  bool mouseHeld = false;
  bool mouseDown = false;  // this frame
  bool mouseUp = false;    // this frame
  std::array<UiTouch, 10> touches{};
  int touchCount = 0;
  std::array<bool, static_cast<size_t>(UiKey::Count)> keysHeld{};
  std::array<bool, static_cast<size_t>(UiKey::Count)> keysDown{};

  bool KeyHeld(UiKey k) const { return keysHeld[static_cast<size_t>(k)]; }
  bool KeyDown(UiKey k) const { return keysDown[static_cast<size_t>(k)]; }
  const UiTouch* FindTouch(int fingerId) const {
    for (int i = 0; i < touchCount; ++i)
      if (touches[static_cast<size_t>(i)].fingerId == fingerId) return &touches[static_cast<size_t>(i)];
    return nullptr;
  }
  // Clears the one-frame flags and drops lifted touches; used by scripted sources.
  void EndFrame();
};

class UiInputSource {
 public:
  virtual ~UiInputSource() = default;
  virtual void Read(UiInputState& state) = 0;
};

}  // namespace engine::ui
