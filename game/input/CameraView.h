#pragma once
// Screen, viewport and world conversions of the game's orthographic camera, which looks along +z
// at the play field. Screen positions are pixels with the origin at the bottom left.
#include <glm/glm.hpp>

struct CameraView {
  glm::vec3 position{0.0f};
  float orthographicSize = 100.0f;  // half the view's height, world units
  glm::vec2 pixelSize{1280.0f, 720.0f};

  float aspect() const { return pixelSize.y > 0.0f ? pixelSize.x / pixelSize.y : 1.0f; }
  glm::vec2 ScreenToViewport(glm::vec2 screen) const {
    return glm::vec2(pixelSize.x > 0.0f ? screen.x / pixelSize.x : 0.0f,
                     pixelSize.y > 0.0f ? screen.y / pixelSize.y : 0.0f);
  }
  // `depth` is the distance in front of the camera, as a screen point's z.
  glm::vec3 ScreenToWorld(glm::vec2 screen, float depth = 0.0f) const {
    const glm::vec2 v = ScreenToViewport(screen);
    return glm::vec3(position.x + (v.x - 0.5f) * 2.0f * orthographicSize * aspect(),
                     position.y + (v.y - 0.5f) * 2.0f * orthographicSize, position.z + depth);
  }
  glm::vec2 WorldToScreen(glm::vec3 world) const {
    const float h = 2.0f * orthographicSize;
    const float w = h * aspect();
    return glm::vec2(((world.x - position.x) / w + 0.5f) * pixelSize.x, ((world.y - position.y) / h + 0.5f) * pixelSize.y);
  }
};
