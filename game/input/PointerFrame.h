#pragma once
// What the input controller reads of the pointer once per frame. Screen positions are pixels
// with the origin at the bottom left; on phones the first touch also drives button 0.
#include <array>

#include <glm/glm.hpp>

struct PointerFrame {
  bool buttonDown = false;  // mouse button 0 went down this frame
  bool button = false;      // held
  bool buttonUp = false;    // went up this frame
  glm::vec2 position{0.0f};
  int touchCount = 0;
  std::array<glm::vec2, 2> touchPositions{};
  std::array<glm::vec2, 2> touchDeltas{};  // movement since the last frame
  float scrollWheel = 0.0f;                // the "Mouse ScrollWheel" axis
  int numberKeyPressed = -1;               // 1..9 went down this frame, else -1
  bool escapePressed = false;
};
