// The one burst recipe the effects are built from: what each style field sets on the particle
// system, and that a plain style leaves the system's own limits alone.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/BurstEffect.h"

namespace {

using Quillon::Utilities::AddBurst;
using Quillon::Utilities::BurstStyle;

// One row pairs a style with what AddBurst should make of it. The colour in born is checked
// against the particles' startColour, which is separate from the colour their fade begins with.
struct BurstRecipeCase {
  const char* what;
  BurstStyle style;
  float duration;
  engine::Colour born;
  int maxParticles;  // 0: the system's default
  bool destroys;
  float endSize;
};

// Every row starts from the same lifetime and start colour, so a differing result can be traced to
// the edit. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
BurstStyle BurstWith(void (*edit)(BurstStyle&)) {
  BurstStyle s;
  s.lifetime = 0.9f;
  s.start = engine::Colour{1.0f, 0.9f, 0.6f, 1.0f};
  edit(s);
  return s;
}

TEST(BurstEffect, EachStyleFieldReachesTheParticleSystem) {
  engine::Engine engine;
  // Reading the limit from a fresh MainModule keeps the rows with 0 correct if the engine's
  // default changes.
  const int defaultMax = engine::ParticleSystem::MainModule{}.maxParticles;
  const engine::Colour warm{1.0f, 0.9f, 0.6f, 1.0f};
  const BurstRecipeCase cases[] = {
      {"plain: lasts as long as its particles, born in the start colour", BurstWith([](BurstStyle&) {}), 0.9f, warm, 0,
       false, 0.15f},
      {"a shorter system than its particles", BurstWith([](BurstStyle& s) { s.duration = 0.7f; }), 0.7f, warm, 0, false,
       0.15f},
      {"born paler than it starts fading from",
       BurstWith([](BurstStyle& s) { s.born = engine::Colour{1.0f, 0.86f, 0.55f, 1.0f}; }), 0.9f,
       engine::Colour{1.0f, 0.86f, 0.55f, 1.0f}, 0, false, 0.15f},
      {"a large burst raises the limit", BurstWith([](BurstStyle& s) { s.maxParticles = 2000; }), 0.9f, warm, 2000,
       false, 0.15f},
      {"gone when done, shrinking less", BurstWith([](BurstStyle& s) { s.destroyWhenDone = true, s.endSize = 0.2f; }),
       0.9f, warm, 0, true, 0.2f},
  };
  for (const BurstRecipeCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject* o = engine::SceneObject::Create("Burst");
    engine::ParticleSystem* ps = AddBurst(*o, c.style);
    EXPECT_FLOAT_EQ(ps->main.duration, c.duration);
    EXPECT_FLOAT_EQ(ps->main.startLifetime, 0.9f);
    EXPECT_EQ(ps->main.startColour, c.born);
    // This is compared with warm in every row, including the one that sets born: a paler birth
    // colour must change startColour and leave the fade alone.
    EXPECT_EQ(ps->colourOverLifetime.start, warm) << "the fade starts from the start colour";
    EXPECT_EQ(ps->main.maxParticles, c.maxParticles ? c.maxParticles : defaultMax);
    EXPECT_EQ(ps->main.stopAction == engine::ParticleStopAction::Destroy, c.destroys);
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime.end, c.endSize);
    EXPECT_EQ(ps->emission.bursts.size(), 1u);
    // No row edits count, so the burst is compared with whatever number the style holds by
    // default.
    EXPECT_EQ(ps->emission.bursts[0].count, c.style.count);
  }
}

}  // namespace
