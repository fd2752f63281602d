#pragma once
// A game screen with the camera rig, the weapon controller, the input controller and the aim
// arrows over a scripted world, driven one frame at a time with a scripted pointer.
#include <gtest/gtest.h>

#include "tests/game/weapons/TestWorld.h"

namespace vctest {

using namespace Quillon::Weapons;

// Places itself at the tap; counts uses.
struct TapProbe : Weapon {
  static inline int made = 0;
  void Awake() override {
    Weapon::Awake();
    ++made;
  }
  void OnInitialiseWeapon(const RaycastHit& hit) override { transform().SetPosition(hit.point); }
  void OnUseWeapon() override { isActive = true; }
};

struct GameScreen : ::testing::Test {
  static constexpr float kDt = 0.02f;
  engine::Engine engine;
  TestWorld world;
  engine::SceneObject* cameraObject = nullptr;
  engine::SceneObject* anchor = nullptr;
  CameraControl* camera = nullptr;
  WeaponController* weapons = nullptr;
  InputController* input = nullptr;
  Quillon::UI::UIArrowAiming* arrows = nullptr;
  WeaponData tapData, aimedData;
  WeaponTemplate tap, aimed;

  void SetUp() override {
    TapProbe::made = 0;
    anchor = engine::SceneObject::Create("CameraTarget");
    cameraObject = engine::SceneObject::Create("Main Camera");
    camera = cameraObject->AddComponent<CameraControl>();
    camera->cameraTarget = anchor;
    CameraControl::SetOrthographicSize(100.0f);
    weapons = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    input = engine::SceneObject::Create("InputController")->AddComponent<InputController>();
    input->readPlatformInput = false;
    arrows = engine::SceneObject::Create("Arrows")->AddComponent<Quillon::UI::UIArrowAiming>();
    tapData.MaximumInstances = -1;
    aimedData = tapData;
    aimedData.IsTargettable = true;
    for (auto [t, d, n] : {std::tuple{&tap, &tapData, "Tap"}, std::tuple{&aimed, &aimedData, "Aimed"}}) {
      t->tmpl.name = n;
      t->data = d;
      t->tmpl.build = [d](engine::SceneObject& r) { r.AddComponent<TapProbe>()->data = d; };
    }
    Frame({});  // first frame: starts, and the input controller takes the camera's size
  }

  void Frame(const PointerFrame& p) {
    input->pointer = p;
    engine.Step(kDt);
  }
  static glm::vec2 Centre() { return {640.0f, 360.0f}; }
  void Press(glm::vec2 at) {
    PointerFrame p;
    p.buttonDown = p.button = true;
    p.position = at;
    Frame(p);
  }
  void Hold(glm::vec2 at) {
    PointerFrame p;
    p.button = true;
    p.position = at;
    Frame(p);
  }
  void Release(glm::vec2 at) {
    PointerFrame p;
    p.buttonUp = true;
    p.position = at;
    Frame(p);
  }
  void TapAt(glm::vec2 at) {
    Press(at);
    Release(at);
  }
  // Pixels per world unit at the camera's size (720 pixels over 2 × size).
  float PixelsPerUnit() const { return 720.0f / (2.0f * CameraControl::OrthographicSize()); }
};

}  // namespace vctest
