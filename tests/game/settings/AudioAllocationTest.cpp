// The audio layer's per-frame work allocates nothing once the sources exist: the end-of-frame
// update with a moving camera, and effects that reuse or steal sources from a full set.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/audio/AudioController.h"

namespace {
std::atomic<long> allocations{0};
}

// The sanitizer owns operator new in its builds; there the count is not taken.
#if !defined(__SANITIZE_ADDRESS__)
#define VC_COUNT_ALLOCATIONS 1
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using Quillon::Audio::AudioController;

TEST(AudioAllocation, SteadyFramesAndStolenSoundsAllocateNothing) {
#if !defined(VC_COUNT_ALLOCATIONS)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::Engine eng;
  auto& audio = eng.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioDevice::OpenNull()));
  engine::SceneObject* cam = engine::SceneObject::Create("Camera");
  cam->transform().SetPosition({0.0f, 0.0f, -17.5f});
  cam->AddComponent<engine::AudioListener>();
  auto* controller = engine::SceneObject::Create("Audio")->AddComponent<AudioController>();
  eng.Step(0.016f);
  std::vector<int16_t> samples(44100 * 20, 100);
  auto clip = engine::AudioClip::FromSamples("long", std::move(samples), 1, 44100);
  for (int i = 1; i < 30; ++i) controller->PlaySound3D(clip, {static_cast<float>(i), 0.0f, 0.0f});
  audio.Update(0.016f);

  const long before = allocations.load();
  for (int f = 0; f < 200; ++f) {
    cam->transform().SetPosition({static_cast<float>(f) * 0.1f, 0.0f, -17.5f});
    controller->PlaySound3D(clip, {0.0f, static_cast<float>(f % 7), 0.0f});  // steals
    controller->UpdateLowPass(25.0f + static_cast<float>(f % 50));
    audio.Update(0.016f);
  }
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
