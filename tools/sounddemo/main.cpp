// sounddemo [--render out.wav]: throws one meteor at a planet and plays what the game plays.
// Without --render it runs in real time on the default OpenAL device. To record that device,
// point OpenAL Soft at its wave-file back end:
//   printf '[wave]\nfile=meteor.wav\n' > alsoft.conf
//   ALSOFT_CONF=alsoft.conf ALSOFT_DRIVERS=wave xvfb-run -a vc_sounddemo
// The launch whoosh starts at 0.1 s, left of centre; the impact and its rubble at about 1.7 s,
// right of centre.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/settings/AudioController.h"
#include "game/settings/AudioHookup.h"
#include "game/weapons/Meteor.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

using namespace Quillon::Weapons;
using Quillon::Audio::AudioController;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Just enough world for a meteor: one planet box and kinematic bodies.
struct DemoWorld : WeaponWorld {
  engine::SceneObject* planet = nullptr;
  glm::vec2 planetMin{60.0f, -30.0f}, planetMax{120.0f, 30.0f};
  std::vector<std::pair<engine::Ref<engine::SceneObject>, glm::vec2>> bodies;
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
    glm::vec2* v = const_cast<DemoWorld*>(this)->Find(o);
    return v ? *v : glm::vec2(0.0f);
  }
  void SetVelocity(engine::SceneObject& o, glm::vec2 v) override {
    if (glm::vec2* p = Find(o))
      *p = v;
    else
      bodies.emplace_back(&o, v);
  }
  bool IsVoxelChunk(const engine::SceneObject& o) override { return &o == planet; }
  void PlaySound3D(std::string_view clip, glm::vec3 position, float volume) override {
    std::printf("%5.2f s  sound \"%.*s\" at (%.1f, %.1f)\n", static_cast<double>(now), static_cast<int>(clip.size()),
                clip.data(), static_cast<double>(position.x), static_cast<double>(position.y));
    if (AudioController::instanceExists()) AudioController::instance()->PlaySound3D(clip, position, volume);
  }

  // Moves the bodies and reports a meteor entering the planet.
  void Step(float dt) {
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

}  // namespace

int main(int argc, char** argv) {
  std::string renderPath;
  if (argc == 3 && std::strcmp(argv[1], "--render") == 0) renderPath = argv[2];
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);

  engine::Engine eng;
  auto device = renderPath.empty() ? engine::AudioDevice::OpenDefault() : engine::AudioDevice::OpenLoopback();
  if (!device) {
    std::fprintf(stderr, "sounddemo: no loopback rendering\n");
    return 1;
  }
  auto& audio = eng.AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
  Quillon::Audio::ConnectSoundCalls();
  DemoWorld world;

  // The camera at the closest game zoom, as the rig places it.
  engine::SceneObject* camera = engine::SceneObject::Create("Main Camera");
  camera->transform().SetPosition({20.0f, 0.0f, -(25.0f * 0.5f + 5.0f)});
  camera->AddComponent<engine::AudioListener>();
  CameraControl::SetOrthographicSize(25.0f);
  engine::SceneObject::Create("AudioController")->AddComponent<AudioController>();
  auto* controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
  world.planet = engine::SceneObject::Create("Planet");
  world.planet->transform().SetPosition({90.0f, 0.0f, 0.0f});

  WeaponData rockData, chunkData;
  rockData.IsTargettable = true;
  rockData.MaximumInstances = -1;
  rockData.Speed = 60.0f;
  rockData.Radius = 7.0f;
  rockData.Intensity = 2.5f;
  rockData.instantiatedAudio = "MeteorLaunch";
  rockData.impactedAudio = "MeteorImpact";
  chunkData = rockData;
  chunkData.instantiatedAudio = "";
  chunkData.impactedAudio = "MeteorChunkImpact";
  engine::Template chunkTmpl{"MeteorChunk", [&](engine::SceneObject& r) { r.AddComponent<Meteor>()->data = &chunkData; }};
  WeaponTemplate rock;
  rock.tmpl.name = "Meteor";
  rock.data = &rockData;
  rock.tmpl.build = [&](engine::SceneObject& r) {
    r.SetLayer(Layers::Weapon);
    auto* m = r.AddComponent<Meteor>();
    m->data = &rockData;
    m->chunks = &chunkTmpl;
  };
  WeaponController::SelectWeapon(&rock);

  std::vector<float> rendered;
  std::vector<float> block(2 * 735);
  const int frames = static_cast<int>(4.0f / kStep);
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    world.now = static_cast<float>(f) * kStep;
    if (f == 6) {
      // A drag towards the planet, released: the throw.
      InputController::startMousePosition = glm::vec2(0.0f, 0.0f);
      InputController::endMousePosition = glm::vec2(30.0f, 0.0f);
      InputController::_aimDirectionProvided = true;
      RaycastHit hit;
      hit.point = glm::vec3(30.0f, 0.0f, 0.0f);
      WeaponController::UseWeapon(hit);
    }
    world.Step(kStep);
    eng.Step(kStep);
    if (!renderPath.empty()) {
      audio.device().Render(block.data(), 735);
      rendered.insert(rendered.end(), block.begin(), block.end());
    } else {
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>((f + 1) * kStep * 1e6f)));
    }
  }
  (void)controller;
  if (!renderPath.empty()) {
    if (!engine::wav::WriteFile(renderPath, engine::wav::EncodeFloat(rendered, 2, 44100))) {
      std::fprintf(stderr, "sounddemo: cannot write %s\n", renderPath.c_str());
      return 1;
    }
    std::printf("rendered %.2f s into %s\n", static_cast<double>(rendered.size() / 2) / 44100.0, renderPath.c_str());
  }
  return 0;
}
