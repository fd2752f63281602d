/*
 * Runs a small scripted scene in which a meteor is thrown at a planet, and records the sounds
 * requested on the way. DemoWorld stands in for physics: weapon code sets velocities through it,
 * and its Step moves the bodies and reports hits back to the weapon. MeteorThrow owns the engine,
 * world, data and templates and steps them together. Frame numbers have to rise one by one from 0,
 * since the throw comes on frame kThrowFrame and sound times derive from the number.
 */
#pragma once
// One meteor thrown at a planet through the game's weapon code, with the sound it makes going
// through the audio controller: a scripted world of one planet box and kinematic bodies. Used
// by the sound demo and by the test that listens to it.
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/input/CameraControl.h"
#include "game/audio/AudioController.h"
#include "game/weapons/Meteor.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace sounddemo {

using Quillon::Audio::AudioController;
using namespace Quillon::Weapons;

constexpr float kStep = 1.0f / 60.0f;
// Frame 6 at 60 steps a second puts the throw at 0.1 s.
constexpr int kThrowFrame = 6;

struct PlayedSound {
  std::string clip;
  glm::vec3 position;
  float time;
};

// Just enough world for a meteor: one planet box and kinematic bodies.
struct DemoWorld : WeaponWorld {
  engine::SceneObject* planet = nullptr;
  // Fixed world coordinates that must fit the planet's position set by MeteorThrow: 60 to 120 is
  // centred on x = 90. Moving the object alone would leave the hit box behind.
  glm::vec2 planetMin{60.0f, -30.0f}, planetMax{120.0f, 30.0f};
  // Holds only objects that were given a velocity. Entries are not removed, so Step passes over
  // references that have become null.
  std::vector<std::pair<engine::Ref<engine::SceneObject>, glm::vec2>> bodies;
  std::vector<PlayedSound> played;
  float now = 0.0f;

  DemoWorld() { Install(this); }
  ~DemoWorld() override { Install(nullptr); }

  glm::vec2* Find(const engine::SceneObject& o) {
    for (auto& [ref, v] : bodies)
      if (ref.get() == &o) return &v;
    return nullptr;
  }
  bool HasBody(const engine::SceneObject& o) override { return &o != planet; }
  float Mass(const engine::SceneObject& o) override { return &o == planet ? 1e6f : 5.0f; }
  glm::vec2 Velocity(const engine::SceneObject& o) override {
    glm::vec2* v = Find(o);
    return v ? *v : glm::vec2(0.0f);
  }
  void SetVelocity(engine::SceneObject& o, glm::vec2 v) override {
    if (glm::vec2* p = Find(o))
      *p = v;
    else
      bodies.emplace_back(&o, v);
  }
  bool IsVoxelChunk(const engine::SceneObject& o) override { return &o == planet; }
  void Heard(std::string_view clip, glm::vec3 position, float) { played.push_back({std::string(clip), position, now}); }

  // Moves the bodies and reports a meteor entering the planet.
  void Step(float dt) {
    // Indexed, not a range loop: a hit can spawn chunks whose SetVelocity grows bodies, which
    // would invalidate iterators. The size is read anew each turn, so such chunks also move in
    // this pass.
    for (size_t i = 0; i < bodies.size(); ++i) {
      engine::SceneObject* o = bodies[i].first.get();
      if (!o) continue;
      const glm::vec3 p = o->transform().position() + glm::vec3(bodies[i].second * dt, 0.0f);
      o->transform().SetPosition(p);
      const bool inside = p.x >= planetMin.x && p.x <= planetMax.x && p.y >= planetMin.y && p.y <= planetMax.y;
      if (inside)
        if (Weapon* w = Weapon::Get(o); w && w->isActive) w->OnWeaponCollisionEnter(*planet, glm::vec2(p));
    }
  }
};

class MeteorThrow {
 public:
  explicit MeteorThrow(std::unique_ptr<engine::AudioDevice> device) {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    audio_ = &engine_.AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
    world_ = std::make_unique<DemoWorld>();
    // world_ is the owner key, which the destructor uses to unsubscribe while the world still
    // exists.
    AudioController::onSoundRequestedE.Add(world_.get(), &DemoWorld::Heard);

    // The camera at the closest game zoom, as the rig places it.
    camera_ = engine::SceneObject::Create("Main Camera");
    camera_->transform().SetPosition({20.0f, 0.0f, -(25.0f * 0.5f + 5.0f)});
    camera_->AddComponent<engine::AudioListener>();
    CameraControl::SetOrthographicSize(25.0f);
    engine::SceneObject::Create("AudioController")->AddComponent<AudioController>();
    engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    world_->planet = engine::SceneObject::Create("Planet");
    world_->planet->transform().SetPosition({90.0f, 0.0f, 0.0f});

    rockData_.IsTargettable = true;
    rockData_.MaximumInstances = -1;
    rockData_.Speed = 60.0f;
    rockData_.Radius = 7.0f;
    rockData_.Intensity = 2.5f;
    rockData_.instantiatedAudio = "MeteorLaunch";
    rockData_.impactedAudio = "MeteorImpact";
    // Copied after the shared values are set, so chunks take speed, radius and intensity from the
    // rock; only the sounds differ.
    chunkData_ = rockData_;
    chunkData_.instantiatedAudio = "";
    chunkData_.impactedAudio = "MeteorChunkImpact";
    // The build functions capture this and hand out pointers to members, so a MeteorThrow has to
    // stay at its address while its meteors live.
    chunkTmpl_ = {"MeteorChunk", [this](engine::SceneObject& r) { r.AddComponent<Meteor>()->data = &chunkData_; }};
    rock_.tmpl.name = "Meteor";
    rock_.data = &rockData_;
    rock_.tmpl.build = [this](engine::SceneObject& r) {
      r.SetLayer(Layers::Weapon);
      auto* m = r.AddComponent<Meteor>();
      m->data = &rockData_;
      m->chunks = &chunkTmpl_;
    };
    WeaponController::SelectWeapon(&rock_);
  }
  ~MeteorThrow() {
    AudioController::onSoundRequestedE.RemoveOwner(world_.get());
  }

  // One frame; the throw (a drag towards the planet, released) happens at kThrowFrame.
  void Step(int frame) {
    // Set first, so that sounds asked for during this frame carry its time.
    world_->now = static_cast<float>(frame) * kStep;
    if (frame == kThrowFrame) {
      WeaponController::instance()->aim = {glm::vec2(0.0f, 0.0f), glm::vec2(30.0f, 0.0f), true, 25.0f};
      RaycastHit hit;
      hit.point = glm::vec3(30.0f, 0.0f, 0.0f);
      WeaponController::UseWeapon(hit);
    }
    world_->Step(kStep);
    engine_.Step(kStep);
  }

  engine::AudioSystem& audio() { return *audio_; }
  const std::vector<PlayedSound>& played() const { return world_->played; }

 private:
  // Declared first and so destroyed last: world_ goes before it and uninstalls itself while the
  // engine is still there.
  engine::Engine engine_;
  engine::AudioSystem* audio_ = nullptr;
  std::unique_ptr<DemoWorld> world_;
  engine::SceneObject* camera_ = nullptr;
  WeaponData rockData_, chunkData_;
  engine::Template chunkTmpl_;
  WeaponTemplate rock_;
};

}  // namespace sounddemo
