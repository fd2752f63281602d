#pragma once
// Reads the pointer, touches and wheel once per frame and turns them into camera drags,
// zoom, weapon use and taking over an AI ship; records the aim drag that aimed weapons read.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"
#include "game/input/PointerFrame.h"
#include "game/weapons/RaycastHit.h"

namespace Quillon::Weapons {
struct WeaponTemplate;
}

class InputController : public Quillon::Utilities::Singleton<InputController> {
 public:
  // Drag and aim thresholds.
  static constexpr float kAimThresholdPixels = 20.0f;
  static constexpr float kFollowZoom = 25.0f;
  static constexpr float kShipPickRadius = 10.0f;

  float orthoSize = 100.0f;
  glm::vec2 previousPos{0.0f};
  glm::vec2 dragOrigin{0.0f};
  float dragStart = 0.05f;
  bool drag = false;
  bool twoTouch = false;
  uint32_t shipLayers = 1u << 8;

  static inline engine::Event<> onAIShipOverridenE;
  static inline engine::Event<engine::SceneObject*> onAIShipTrackE;
  static inline bool InitialFollowZoomReached = false;
  static inline glm::vec2 startMousePosition{0.0f};
  static inline glm::vec2 endMousePosition{0.0f};
  static inline glm::vec2 arrowStartMousePosition{0.0f};
  static inline glm::vec2 arrowEndMousePosition{0.0f};
  static inline bool _aimDirectionProvided = false;

  // This frame's pointer, read from the engine's input each frame unless `readPlatformInput`
  // is off (tests then write it before the frame).
  PointerFrame pointer;
  bool readPlatformInput = true;

  // The tap ray meets the play field's 3D collider; where it has none, the field's plane z = 0
  // inside `playFieldHalfExtent`.
  float playFieldHalfExtent = 4000.0f;

  // Weapons the number keys select (1 is the first); Escape clears the selection.
  std::vector<const Quillon::Weapons::WeaponTemplate*> shortcutWeapons;

  // The pointer, touches, wheel and shortcut keys of this frame from the engine's input.
  static void ReadPlatformPointer(PointerFrame& out);

  static bool IsPointerOverInterface();
  static bool IsPointerOverUIObject();
  Quillon::Weapons::RaycastHit GetRaycastPoint() const;
  engine::SceneObject* GetRaycastShip() const;

  // The steps of one frame, public for tests that drive them one by one.
  void OnTouchDown();
  void OnTouchHold();
  void CameraZoom();
  void ControlWeapons();
  void OnTouchRelease();
  bool CheckTwoTouch();
  bool CheckDrag();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void HandleShortcutKeys();
  bool MovedPastDragThreshold() const;
  void OnTouchDownWeapon();
  void OnTouchHoldWeapon();
  void OnTouchReleaseWeapon();
  void OverUIStopUsingWeapon();
  glm::vec2 PointerWorld() const;
  glm::vec2 PointerViewport() const;
  // Keeps the weapon controller's copy of the aim drag current.
  void PublishAim() const;
};
