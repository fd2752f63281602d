#pragma once
// Moves and zooms the game's orthographic camera: it eases towards the dragged anchor or a
// followed ship, eases its size towards the zoom asked for, and feeds the background shader.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"
#include "game/input/CameraView.h"

class CameraControl : public Quillon::Utilities::Singleton<CameraControl> {
 public:
  engine::Ref<engine::SceneObject> backgroundPlane;
  engine::Ref<engine::SceneObject> cameraTarget;
  glm::ivec2 zoomRange{8, 200};
  int moveRange = 25;
  engine::Ref<engine::SceneObject> target;
  bool follow = false;

  static inline float moveToTarget = 0.5f;
  // The scene's main camera (the object this rig sits on unless set before creation).
  static inline engine::Ref<engine::SceneObject> _camera;
  static inline float cameraPositionZ = 0.0f;
  // Size of the window in pixels, kept by the platform layer.
  static inline glm::vec2 screenSize{1280.0f, 720.0f};
  // Until the scene controller exists the game scene counts as the active one.
  static inline bool (*activeSceneIsGame)() = nullptr;
  static inline bool (*pointerOverUIObject)() = nullptr;
  // Where "_MoveAmount" and "_ZoomScale" go; the renderer installs its global shader values.
  static inline void (*setGlobalVector)(const char* name, glm::vec4 value) = nullptr;
  static inline void (*setGlobalFloat)(const char* name, float value) = nullptr;
  // Mirrors the camera's size into the renderer's camera when one exists.
  static inline void (*applyCameraSize)(engine::SceneObject& camera, float size) = nullptr;
  // The last background values, for readers without a renderer.
  static inline glm::vec4 moveAmount{0.0f};
  static inline float zoomScale = 0.0f;

  static void DragCamera(glm::vec2 newPos);
  static float ZoomCamera(float orthoSize);
  static void SetShip(engine::SceneObject* ship, bool follow);
  static bool IsPointerOverUIObject();

  // The camera's current orthographic size; 100 when there is no camera rig.
  static float OrthographicSize();
  static void SetOrthographicSize(float size);
  static CameraView View();

  void ParallaxBackground();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  static inline float s_size = 100.0f;
};
