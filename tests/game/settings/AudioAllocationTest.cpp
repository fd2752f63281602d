// The audio layer's per-frame work allocates nothing once the sources exist: the end-of-frame
// update with a moving camera, and effects that reuse or steal sources from a full set.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/Preferences.h"
#include "game/audio/AudioController.h"
#include "support/AllocationCounter.h"

namespace {

using Quillon::Audio::AudioController;

TEST(AudioAllocation, SteadyFramesAndStolenSoundsAllocateNothing) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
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

  vc::test::AllocationCounter allocations;
  for (int f = 0; f < 200; ++f) {
    cam->transform().SetPosition({static_cast<float>(f) * 0.1f, 0.0f, -17.5f});
    controller->PlaySound3D(clip, {0.0f, static_cast<float>(f % 7), 0.0f});  // steals
    controller->UpdateLowPass(25.0f + static_cast<float>(f % 50));
    audio.Update(0.016f);
  }
  EXPECT_EQ(allocations.Count(), 0);
}

}  // namespace
