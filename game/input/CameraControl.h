#pragma once
// Moves and zooms the game's orthographic camera: it eases towards the dragged anchor or a
// followed ship, eases its size towards the zoom asked for, and feeds the background shader.
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/foundation/Singleton.h"
#include "game/input/CameraView.h"
#include "game/settings/MotionPreference.h"

namespace Quillon::Weapons {
class Weapon;
}

class CameraControl : public Quillon::Utilities::Singleton<CameraControl> {
 public:
  engine::Ref<engine::SceneObject> backgroundPlane;
  engine::Ref<engine::SceneObject> cameraTarget;
  glm::ivec2 zoomRange{8, 200};
  int moveRange = 25;
  engine::Ref<engine::SceneObject> target;
  bool follow = false;

  static inline float moveToTarget = 0.5f;

  // A nearby impact shakes the view briefly, unless the player asked for reduced motion.
  static constexpr std::string_view kReducedMotionKey = Quillon::Core::kReducedMotionKey;
  static constexpr float kShakeSeconds = 0.35f;
  // The offset is this share of the blast's radius, fading over the shake.
  static constexpr float kShakeScale = 0.12f;
  void Shake(glm::vec3 at, float strength);
  // The scene's main camera, taken at creation (a camera is added to the rig when the scene
  // has none).
  static inline engine::Ref<engine::Camera> _camera;
  static inline float cameraPositionZ = 0.0f;

  static void DragCamera(glm::vec2 newPos);
  static float ZoomCamera(float orthoSize);
  static void SetShip(engine::SceneObject* ship, bool follow);
  static bool IsPointerOverUIObject();

  // The camera's current orthographic size (the last size set when there is no camera).
  static float OrthographicSize();
  static void SetOrthographicSize(float size);
  static CameraView View();

  void ParallaxBackground();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void FollowPilotedWeapon(Quillon::Weapons::Weapon* weapon);
  // Takes the shake out of the camera's position before it eases, and puts this frame's back.
  void ApplyShake(engine::Transform& cam);

  glm::vec3 shakeOffset_{0.0f};
  float shakeAmplitude_ = 0.0f;
  float shakeLeft_ = 0.0f;
  void ReleaseFollow();
  static inline float s_size = 100.0f;
};
