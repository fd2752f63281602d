/*
 * Eases the main camera towards one of two goals: the draggable anchor, or a ship handed to
 * SetShip, which the weapon events call when a piloted weapon is used or removed. Dragging and
 * zooming change the anchor, the size and the depth, and FixedUpdate and LateUpdate then move the
 * camera towards them. Impact shake is an offset laid over the eased position. The camera, its
 * depth and its size are class-wide, so the static calls and the component share them.
 */
#include "game/input/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "game/audio/AudioController.h"
#include "game/settings/MotionPreference.h"
#include "game/ui/PointerOverInterface.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace {
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// The clamp keeps a long frame from overshooting: at a rate of 10, a frame of 0.1 s or more lands
// exactly on the goal.
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }
}  // namespace

void CameraControl::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) cam = GetComponent<engine::Camera>();
  if (!cam) cam = sceneObject().AddComponent<engine::Camera>();
  _camera = cam;
  // A size of 100 gives a starting depth of -55; ZoomCamera replaces it by its own formula on its
  // first call.
  cameraPositionZ = -(OrthographicSize() * 0.5f + 5.0f);
  if (Quillon::Audio::AudioController::instanceExists())
    Quillon::Audio::AudioController::instance()->cameraMaxZoom = zoomRange.y;
}

// The camera follows the ship the player pilots, and lets go when it is gone.
void CameraControl::OnEnable() {
  using Quillon::Weapons::WeaponController;
  WeaponController::onWeaponUsedTrackE.Add(this, &CameraControl::FollowPilotedWeapon);
  WeaponController::onControllableWeaponRemovedE.Add(this, &CameraControl::ReleaseFollow);
  Quillon::Weapons::Weapon::onWeaponImpactE.Add(this, &CameraControl::Shake);
}

void CameraControl::OnDisable() {
  using Quillon::Weapons::WeaponController;
  WeaponController::onWeaponUsedTrackE.RemoveOwner(this);
  WeaponController::onControllableWeaponRemovedE.RemoveOwner(this);
  Quillon::Weapons::Weapon::onWeaponImpactE.RemoveOwner(this);
}

void CameraControl::Shake(glm::vec3 at, float strength) {
  if (!_camera || Quillon::Core::ReducedMotion()) return;
  // Only what the player can see shakes the view.
  const CameraView v = View();
  const glm::vec2 offset = glm::vec2(at) - glm::vec2(v.position);
  if (std::fabs(offset.x) > v.orthographicSize * v.aspect() || std::fabs(offset.y) > v.orthographicSize) return;
  // What is left of the running shake competes with the new blast, so a weak hit never cuts a
  // strong one short. Strength 10 starts at 1.2; halfway through, 0.6 is left, and a blast of
  // strength 4 (0.48) keeps that 0.6 but restarts the clock.
  shakeAmplitude_ = std::max(shakeAmplitude_ * (shakeLeft_ / kShakeSeconds), strength * kShakeScale);
  shakeLeft_ = kShakeSeconds;
}

void CameraControl::ApplyShake(engine::Transform& cam) {
  // The last offset must come off before a new one is drawn, or the random steps would add up and
  // the view would wander. LateUpdate adds the new offset once it has eased.
  cam.SetPosition(cam.position() - shakeOffset_);
  shakeOffset_ = glm::vec3(0.0f);
  if (shakeLeft_ <= 0.0f) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - engine::Time::unscaledDeltaTime());
  const float a = shakeAmplitude_ * (shakeLeft_ / kShakeSeconds);
  shakeOffset_ = glm::vec3(engine::Random::insideUnitCircle() * a, 0.0f);
}

void CameraControl::FollowPilotedWeapon(Quillon::Weapons::Weapon* weapon) {
  if (weapon && weapon->type == Quillon::Weapons::WeaponType::CONTROLLABLE) SetShip(&weapon->sceneObject(), true);
}

void CameraControl::ReleaseFollow() { SetShip(nullptr, false); }

void CameraControl::OnDestroy() {
  // Only the registered instance resets the class-wide state; a duplicate going away must not take
  // the camera from the live one.
  if (instance() == this) {
    _camera.Reset();
    s_size = 100.0f;
    moveToTarget = 0.5f;
  }
  Singleton::OnDestroy();
}

float CameraControl::OrthographicSize() { return _camera ? _camera->orthographicSize : s_size; }

void CameraControl::SetOrthographicSize(float size) {
  s_size = size;
  if (_camera) _camera->orthographicSize = size;
}

CameraView CameraControl::View() {
  CameraView v;
  v.position = _camera ? _camera->transform().position() : glm::vec3(0.0f);
  v.orthographicSize = OrthographicSize();
  v.pixelSize = glm::vec2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  return v;
}

void CameraControl::FixedUpdate() {
  if (!follow || !target || !_camera) return;
  engine::Transform& cam = _camera->transform();
  const glm::vec3 t = target->transform().position();
  cam.SetPosition(Lerp(cam.position(), glm::vec3(t.x, t.y, cameraPositionZ), engine::Time::fixedDeltaTime() * 7.0f));
}

void CameraControl::LateUpdate() {
  if (_camera) {
    engine::Transform& cam = _camera->transform();
    ApplyShake(cam);
    // The anchor leads only when there is neither a follow nor a target. After SetShip names a
    // ship, the other branch pulls the camera towards it for half a second, even with follow off;
    // from then on only FixedUpdate tracks it.
    if (!follow && !target && cameraTarget) {
      const glm::vec3 a = cameraTarget->transform().position();
      cam.SetPosition(Lerp(cam.position(), glm::vec3(a.x, a.y, cameraPositionZ), engine::Time::deltaTime() * 10.0f));
    } else if (moveToTarget > 0.0f && target) {
      const glm::vec3 t = target->transform().position();
      cam.SetPosition(Lerp(cam.position(), glm::vec3(t.x, t.y, cameraPositionZ), engine::Time::fixedDeltaTime() * 7.0f));
      moveToTarget -= engine::Time::deltaTime();
    }
    cam.SetPosition(cam.position() + shakeOffset_);
  }
  ParallaxBackground();
}

// The quad's scale is half the camera size: at size 100 it is 50, so corners at ±4 reach ±200
// units against a half height of 100.
void CameraControl::ParallaxBackground() {
  const glm::vec3 p = _camera ? _camera->transform().position() : glm::vec3(0.0f);
  const float s = OrthographicSize();
  engine::Shader::SetGlobalVector("_MoveAmount", glm::vec4(p, 0.0f));
  engine::Shader::SetGlobalFloat("_ZoomScale", s);
  if (backgroundPlane) backgroundPlane->transform().SetLocalScale(glm::vec3(s / 2.0f));
}

bool CameraControl::IsPointerOverUIObject() { return Quillon::UI::IsPointerOverUIObject(); }

void CameraControl::DragCamera(glm::vec2 newPos) {
  if (!instanceExists()) return;
  CameraControl* c = instance();
  if (!c->cameraTarget || IsPointerOverUIObject()) return;
  engine::Transform& anchor = c->cameraTarget->transform();
  glm::vec3 p = anchor.position() + glm::vec3(newPos, 0.0f);
  const float r = Quillon::Weapons::WeaponWorld::Get().BorderScale() * static_cast<float>(c->moveRange);
  const float len = std::sqrt(p.x * p.x + p.y * p.y);
  // A point beyond the radius is pulled back along its own direction: with a radius of 25, (30,
  // 40) has length 50 and becomes (15, 20).
  if (len > r && len > 0.0f) {
    p.x = p.x / len * r;
    p.y = p.y / len * r;
  }
  anchor.SetPosition(p);
}

float CameraControl::ZoomCamera(float orthoSize) {
  float lo = 8.0f, hi = 200.0f;
  if (instanceExists()) {
    lo = static_cast<float>(instance()->zoomRange.x);
    hi = static_cast<float>(instance()->zoomRange.y);
  }
  float clamped = orthoSize;
  if (clamped > hi)
    clamped = hi;
  else if (clamped < lo)
    clamped = lo;
  // The size eases while the full clamped goal is returned, so a caller that stores the result
  // cannot run past the limits. From size 100, asking for 250 with a 0.02 s frame sets the size to
  // 110 and returns 200.
  const float size = OrthographicSize();
  SetOrthographicSize(size + (clamped - size) * Clamp01(engine::Time::deltaTime() * 5.0f));
  cameraPositionZ = -(clamped / 3.0f + 5.0f);
  return clamped;
}

void CameraControl::SetShip(engine::SceneObject* ship, bool follow) {
  if (!instanceExists()) return;
  CameraControl* c = instance();
  c->target = ship;
  c->follow = follow;
  // The free camera resumes where it is, so ending a follow does not jump back.
  if (c->cameraTarget && _camera) c->cameraTarget->transform().SetPosition(_camera->transform().position());
  moveToTarget = 0.5f;
}
