// Asteroids and their fragments, the scenery black hole, the shatter blast and the scenery
// scattered from a mask.
#include <filesystem>

#include "PlayAreaFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Texture.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioSoundBank.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/ScenarioEvents.h"
#include "game/playarea/Asteroid.h"
#include "game/playarea/AsteroidShatter.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/PlanetKillerBlast.h"
#include "game/playarea/ScenerySpawner.h"

namespace {

using vctest::PlainWeapon;

// Gives the obstacle tests a way to place a rock of a chosen size and to list the live components
// of a type through the running engine.
class Obstacles : public vctest::PlayAreaFixture {
 protected:
  Asteroid* Rock(AsteroidSize size, glm::vec2 at) {
    engine::SceneObject* o = engine::Instantiate(PlayAreaContent::AsteroidTemplate(size), glm::vec3(at, 0.0f));
    // A template that cannot be instantiated yields null, so callers assert on the result before
    // using it.
    return o ? o->GetComponent<Asteroid>() : nullptr;
  }
  static int Live(const char* name) {
    std::vector<engine::SceneObject*> all;
    int n = 0;
    for (Asteroid* a : Find<Asteroid>())
      if (a->name() == name && !a->sceneObject().pendingDestroy()) ++n;
    return n;
  }
  template <class T>
  static std::vector<T*> Find() {
    std::vector<T*> out;
    engine::Engine::Get().FindObjectsOfType(out);
    return out;
  }
};

// Below speed 10 there is no damage, even from a weapon. From 10 upwards a plain body does 2 ×
// speed × frame time but at least 0.05: 20 × 0.02 × 2 = 0.8, while 10 × 0.001 × 2 = 0.02 is raised
// to 0.05. A weapon's own value of 6 replaces that product. A speed that is not a number does
// nothing.
TEST_F(Obstacles, ContactDamageHasASpeedThresholdAndAFloor) {
  const float six = 6.0f;
  struct Case {
    float speed, frameTime;
    const float* weapon;
    float damage;
  };
  for (const Case c : {Case{9.9f, 0.02f, nullptr, 0.0f}, Case{9.9f, 0.02f, &six, 0.0f}, Case{10.0f, 0.001f, nullptr, 0.05f},
                       Case{20.0f, 0.02f, nullptr, 0.8f}, Case{10.0f, 0.02f, &six, 6.0f}, Case{std::nanf(""), 0.02f, nullptr, 0.0f}})
    EXPECT_FLOAT_EQ(Asteroid::ContactDamage(c.speed, c.frameTime, c.weapon), c.damage) << c.speed << " " << c.frameTime;
}

TEST_F(Obstacles, EachSizeBurstsOnceIntoItsFragments) {
  for (AsteroidSize size : {AsteroidSize::Small, AsteroidSize::Medium, AsteroidSize::Large}) {
    AsteroidShatter::DestroyAsteroidShatters();
    // Lets the destruction of the previous size's fragments take effect, so that the searches
    // below find only those of this burst.
    engine_->Step(0.02f);
    Asteroid* rock = Rock(size, {40.0f, 0.0f});
    ASSERT_TRUE(rock);
    EXPECT_FLOAT_EQ(rock->Health, AsteroidKindOf(size).health);
    CollisionController* dispatch = CollisionController::instance();
    ASSERT_TRUE(dispatch);
    // Two hits in one frame, as the antimatter blast deals them: the second finds a dead rock.
    EXPECT_TRUE(dispatch->CheckCollisionObject(rock->sceneObject(), {40, 0, 0}, 1000.0f));
    // The dead rock still reports the hit as handled but must not burst again. The Destroy call
    // that follows is a third chance to burst twice, and the fragment count below would show it.
    EXPECT_TRUE(dispatch->CheckCollisionObject(rock->sceneObject(), {40, 0, 0}, 1000.0f));
    rock->Destroy();
    engine_->Step(0.02f);
    const int fragments = AsteroidKindOf(size).fragments;
    EXPECT_GE(fragments, 4);
    EXPECT_LE(fragments, 6);
    EXPECT_EQ(static_cast<int>(AsteroidShatter::LiveCount()), fragments) << static_cast<int>(size);
    for (AsteroidShatter* f : Find<AsteroidShatter>()) {
      EXPECT_EQ(f->transform().parent(), nullptr) << "fragments leave the burst, so they outlive its particles";
      EXPECT_GT(glm::length(f->GetComponent<engine::Rigidbody2D>()->velocity()), 1.0f) << "and fly apart";
    }
  }
  // The list is emptied at once, but the objects themselves are only gone after the next step, so
  // the two are checked on either side of it.
  AsteroidShatter::DestroyAsteroidShatters();
  EXPECT_TRUE(AsteroidShatter::_asteriodShatterList.empty());
  engine_->Step(0.02f);
  EXPECT_TRUE(Find<AsteroidShatter>().empty());
}

TEST_F(Obstacles, DamageWearsTheRockDownUntilItBursts) {
  Asteroid* rock = Rock(AsteroidSize::Medium, {0.0f, 0.0f});
  // A medium rock starts with 10, so this leaves 4; the last hit of 4 then takes it to exactly 0.
  rock->DamageObject(6.0f);
  EXPECT_FALSE(rock->destroyed());
  rock->DamageObject(std::nanf(""));
  EXPECT_FLOAT_EQ(rock->Health, 4.0f) << "a damage that is not a number changes nothing";
  rock->DamageObject(4.0f);
  EXPECT_TRUE(rock->destroyed()) << "at 0 it bursts";
}

TEST_F(Obstacles, AMeteorAtSpeedDamagesByItsIntensityAndASlowBumpDoesNothing) {
  Asteroid* rock = Rock(AsteroidSize::Large, {0.0f, 0.0f});
  Quillon::Weapons::WeaponData data;
  data.Intensity = 6.0f;
  engine::Rigidbody2D* fast = Ball("Fast", {-30.0f, 0.0f}, 2.0f);
  auto* w = fast->sceneObject().AddComponent<PlainWeapon>();
  w->data = &data;
  // At 60 units per second it covers the 30 units to the rock within half a second, well inside
  // the one second run. The slow ball moves at 3, below the contact threshold of 10, so the loss
  // must be exactly the weapon's intensity of 6.
  fast->SetVelocity({60.0f, 0.0f});
  engine::Rigidbody2D* slow = Ball("Slow", {0.0f, 14.0f}, 2.0f);
  slow->SetVelocity({0.0f, -3.0f});
  Run(1.0f);
  EXPECT_FLOAT_EQ(rock->Health, AsteroidKindOf(AsteroidSize::Large).health - 6.0f);
}

TEST_F(Obstacles, TheBlackHoleWrecksWithinItsRadiusAndOnlyPullsBeyond) {
  // Strength falls with distance and reaches 0 at 38 units; halfway out, at 19, it is 500. The
  // check at 37.9 makes sure the fall does not end early.
  EXPECT_FLOAT_EQ(BlackHoleSystem::WreckStrength(19.0f), 500.0f);
  EXPECT_FLOAT_EQ(BlackHoleSystem::WreckStrength(38.0f), 0.0f);
  EXPECT_GT(BlackHoleSystem::WreckStrength(37.9f), 0.0f);

  // Keeps every amount instead of losing health, so the first hit can be compared with the
  // expected strength and the absence of hits can be seen.
  struct Recorder : Quillon::Damage::Obstacle {
    std::vector<float> hits;
    void DamageObject(float amount) override { hits.push_back(amount); }
  };
  engine::Instantiate(PlayAreaContent::BlackHoleTemplate());
  auto target = [&](const char* name, glm::vec2 at) {
    engine::Rigidbody2D* rb = Ball(name, at, 1000.0f);
    rb->sceneObject().SetLayer(Layers::Obstacle);
    return rb->sceneObject().AddComponent<Recorder>();
  };
  // One target sits at half the wrecking radius and one at 60 units, beyond the 38 where wrecking
  // stops but still within the pull.
  Recorder* near = target("Near", {19.0f, 0.0f});
  Recorder* far = target("Far", {0.0f, 60.0f});
  engine::Rigidbody2D* weapon = Ball("Stray", {0.0f, -20.0f}, 1.0f);
  auto* stray = weapon->sceneObject().AddComponent<PlainWeapon>();
  // Contacts begin in the first step, stay from the second; the pull moves bodies in the third.
  for (int i = 0; i < 3; ++i) engine_->Step(0.02f);
  ASSERT_FALSE(near->hits.empty());
  // The front entry is the hit made while the body was still about 19 units out; later ones may be
  // taken from a changed position.
  EXPECT_NEAR(near->hits.front(), 500.0f, 1.0f);
  EXPECT_TRUE(far->hits.empty());
  // The far body starts above the centre, so a pull inwards shows as a negative y velocity.
  EXPECT_LT(far->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.0f) << "pulled towards the centre";
  EXPECT_GE(stray->exits, 1) << "a weapon nothing took the hit for ends in the black hole";
}

TEST_F(Obstacles, TheBlackHoleSwallowsARockThatDriftsIn) {
  engine::Instantiate(PlayAreaContent::BlackHoleTemplate());
  Asteroid* rock = Rock(AsteroidSize::Small, {90.0f, 0.0f});
  // The rock is destroyed during the run, so the test watches this reference and does not touch
  // the raw pointer afterwards.
  engine::Ref<Asteroid> ref = rock;
  Run(15.0f);
  EXPECT_FALSE(ref) << "pulled in and wrecked";
  // Its fragments follow it in.
  Run(15.0f);
  EXPECT_EQ(AsteroidShatter::LiveCount(), 0u);
}

// The switch is exclusive: 10000 points still play the small clip, and 10001 is the first count to
// play the large one.
TEST_F(Obstacles, BlastClipSwitchesAboveTenThousandPoints) {
  const std::string small = "s", large = "l";
  EXPECT_EQ(PlanetKillerBlast::ClipFor(10000, small, large), small);
  EXPECT_EQ(PlanetKillerBlast::ClipFor(10001, small, large), large);
  EXPECT_EQ(PlanetKillerBlast::ClipFor(0, small, large), small);
}

class Blast : public vctest::PlayAreaFixture {
 protected:
  void SetUp() override {
    using Quillon::Audio::AudioSoundBank;
    AudioSoundBank::SetListFile(std::filesystem::path(VC_SOURCE_DIR) / "assets" / "audio" / "sounds.json");
    AudioSoundBank::SetSoundDirectory(std::filesystem::path(VC_BINARY_DIR) / "generated" / "sounds");
    // Checked after the list and folder are set, since the answer depends on them, and before any
    // audio object is created, so a build without the generated sounds skips these tests instead
    // of failing them.
    if (!AudioSoundBank::Has("voxel_blast_small")) GTEST_SKIP() << "generated sounds not built";
    // The null device lets sources play and stop without any sound hardware.
    engine_->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioDevice::OpenNull()));
    engine::SceneObject::Create("Listener")->AddComponent<engine::AudioListener>();
    controller_ = engine::SceneObject::Create("AudioController")->AddComponent<Quillon::Audio::AudioController>();
    engine_->Step(0.02f);
  }
  PlanetKillerBlast* Spawn() {
    engine::SceneObject* o = engine::Instantiate(PlayAreaContent::PlanetKillerBlastTemplate());
    return o ? o->GetComponent<PlanetKillerBlast>() : nullptr;
  }
  Quillon::Audio::AudioController* controller_ = nullptr;
};

// The blast borrows a source from the audio controller, widens its range to 100 and 1000, and has
// to put back the old distances when it ends. Two ways of ending it are then tried on a blast that
// has already finished, and neither may touch a source that now belongs to something else.
TEST_F(Blast, BorrowsASourceHeardFarAndGivesItBackOnce) {
  PlanetKillerBlast* blast = Spawn();
  blast->OnSpawn(20000);
  ASSERT_TRUE(blast->source);
  engine::AudioSource* s = blast->source.get();
  EXPECT_TRUE(blast->playing);
  EXPECT_FALSE(s->loop);
  EXPECT_EQ(s->clip->name().find("voxel_blast_large") != std::string::npos, true) << s->clip->name();
  EXPECT_FLOAT_EQ(s->minDistance, 100.0f);
  EXPECT_FLOAT_EQ(s->maxDistance, 1000.0f);
  // The distances the source had before the blast changed them; the checks after the scene change
  // compare against these.
  const float min0 = blast->defaulMinDist, max0 = blast->defaultMaxDist;

  // The scenario change ends it; the sources reset right after must not find it borrowed twice.
  Quillon::Utilities::ScenarioEvents::onSceneChangedE.Raise();
  EXPECT_FALSE(blast->playing);
  EXPECT_FALSE(blast->source);
  EXPECT_FLOAT_EQ(s->minDistance, min0);
  EXPECT_FLOAT_EQ(s->maxDistance, max0);
  EXPECT_NE(s->transform().parent(), &blast->transform());

  // Lent elsewhere now: a second end of the blast leaves it alone.
  engine::SceneObject* other = engine::SceneObject::Create("Other");
  engine::Ref<engine::AudioSource> lent = controller_->CaptureAudioSource(*other, "rock_impact");
  ASSERT_TRUE(lent);
  // An arbitrary mark: if the finished blast restored its saved distances once more, this value
  // would be overwritten.
  lent->minDistance = 7.0f;
  blast->RemoveObject();
  Quillon::Utilities::ScenarioEvents::onSceneChangedE.Raise();
  EXPECT_FLOAT_EQ(lent->minDistance, 7.0f);
  EXPECT_EQ(lent->transform().parent(), &other->transform());
}

TEST_F(Blast, WithoutASourceItStaysSilentAndEndsQuietly) {
  PlanetKillerBlast* blast = Spawn();
  // Ending a blast that was never spawned has to be harmless, since it holds no source at this
  // point.
  blast->RemoveObject();  // nothing borrowed yet
  EXPECT_FALSE(blast->playing);
  controller_->SetEnabled(false);
  engine::Destroy(&controller_->sceneObject());
  // The destruction of the controller takes effect in this step, so the spawn below finds no
  // controller to borrow from.
  engine_->Step(0.02f);
  blast->OnSpawn(500);
  EXPECT_FALSE(blast->source);
  EXPECT_FALSE(blast->playing);
  engine_->Step(0.02f);
}

TEST_F(Blast, SmallPlanetsPlayTheSmallClipAndTheSourceReturnsWhenItEnds) {
  PlanetKillerBlast* blast = Spawn();
  blast->OnSpawn(10000);
  ASSERT_TRUE(blast->source);
  EXPECT_NE(blast->source->clip->name().find("voxel_blast_small"), std::string::npos) << blast->source->clip->name();
  // Kept separately because the blast drops its own reference when it ends, and the source's
  // parent is checked after that.
  engine::AudioSource* s = blast->source.get();
  // Simulates the clip running out. The blast notices in its next update, so one step is needed
  // before the checks.
  s->Stop();
  engine_->Step(0.02f);
  EXPECT_FALSE(blast->playing) << "a stopped source ends the blast";
  EXPECT_NE(s->transform().parent(), &blast->transform());
}

// Runs a ScenerySpawner over a small mask with an empty element, so the number of copies depends
// on the mask alone.
class Scenery : public vctest::PlayAreaFixture {
 protected:
  static const engine::Template& Dot() {
    // Static because elementsToSpawn holds its address and the spawner uses it later, during the
    // engine step.
    static const engine::Template t{"Dot", [](engine::SceneObject&) {}};
    return t;
  }
  int Scatter(const std::shared_ptr<engine::Texture2D>& mask) {
    auto* s = engine::SceneObject::Create("Scenery")->AddComponent<ScenerySpawner>();
    s->spawnTexture = mask;
    s->elementsToSpawn = {&Dot()};
    // The spawner does its work in its first frame, so the count is only meaningful after this
    // step.
    engine_->Step(0.02f);
    return s->spawned();
  }
};

// A pixel is 500 / 64 = 7.8125 units wide whatever the size of the mask. On a 64 pixel mask, pixel
// 0 lies at -32 × 7.8125 = -250 and pixel 32 at 0; a 128 pixel mask keeps the same spacing and so
// covers twice the width.
TEST_F(Scenery, OnePixelCoversAnEighthOfAHundredUnitsCentredOnTheOrigin) {
  const glm::vec2 a = ScenerySpawner::PixelPosition(0, 0, 64, 64);
  const glm::vec2 b = ScenerySpawner::PixelPosition(32, 32, 64, 64);
  const glm::vec2 c = ScenerySpawner::PixelPosition(1, 0, 128, 128);
  EXPECT_FLOAT_EQ(a.x, -250.0f);
  EXPECT_FLOAT_EQ(a.y, -250.0f);
  EXPECT_FLOAT_EQ(b.x, 0.0f);
  EXPECT_FLOAT_EQ(b.y, 0.0f);
  EXPECT_FLOAT_EQ(c.x - ScenerySpawner::PixelPosition(0, 0, 128, 128).x, 500.0f / 64.0f);
}

TEST_F(Scenery, NothingIsReadBeyondTheMask) {
  // Every pixel opaque: one copy each, not one more column and row read past the edge.
  auto full = engine::Texture2D::Create(3, 2);
  full->Fill({1, 1, 1, 1});
  // 3 × 2 opaque pixels give 6 copies; one extra column and row would have made it 4 × 3 = 12.
  EXPECT_EQ(Scatter(full), 6);
  // Only the last column: clamped reads past it would have doubled it.
  auto edge = engine::Texture2D::Create(4, 4);
  // Half transparent pixels count too, and each still gives one whole copy.
  for (int j = 0; j < 4; ++j) edge->SetPixel(3, j, {1, 1, 1, 0.5f});
  EXPECT_EQ(Scatter(edge), 4);
  auto empty = engine::Texture2D::Create(8, 8);
  EXPECT_EQ(Scatter(empty), 0);
}

TEST_F(Scenery, CopiesAreJitteredTurnedAndScaledAroundTheirPixel) {
  auto one = engine::Texture2D::Create(64, 64);
  one->SetPixel(40, 20, {1, 1, 1, 1});
  auto* s = engine::SceneObject::Create("Scenery")->AddComponent<ScenerySpawner>();
  s->spawnTexture = one;
  s->elementsToSpawn = {&Dot()};
  engine_->Step(0.02f);
  ASSERT_EQ(s->transform().childCount(), 1);
  engine::Transform* copy = s->transform().GetChild(0);
  // Pixel (40, 20) is 8 right of and 12 below the mask's middle, so the copy belongs near (62.5,
  // -93.75).
  const glm::vec2 want = ScenerySpawner::PixelPosition(40, 20, 64, 64);
  // The jitter may move a copy up to 5 units from its pixel; the extra 0.001 is for rounding.
  EXPECT_LE(glm::length(glm::vec2(copy->position()) - want), 5.0f + 1e-3f);
  EXPECT_GE(copy->localScale().x, 0.7f);
  EXPECT_LE(copy->localScale().x, 1.3f);
}

TEST_F(Scenery, ShippedMasksAndElementsScatterScenery) {
  // The masks are generated files, so a build without them skips this test rather than failing it.
  if (!std::filesystem::exists(PlayAreaContent::GeneratedSceneryFolder() + "/scenery_belt.png"))
    GTEST_SKIP() << "scenery masks not generated";
  const auto& names = PlayAreaContent::SceneryElementNames();
  EXPECT_GE(names.size(), 5u);
  EXPECT_LE(names.size(), 8u);
  for (const char* mask : {"scenery_scatter.png", "scenery_belt.png", "scenery_clusters.png"}) {
    auto tex = PlayAreaContent::LoadSceneryMask(PlayAreaContent::GeneratedSceneryFolder() + "/" + mask);
    ASSERT_TRUE(tex) << mask;
    EXPECT_EQ(tex->width(), 64);
    auto* s = engine::SceneObject::Create(mask)->AddComponent<ScenerySpawner>();
    s->spawnTexture = tex;
    for (const std::string& n : names) s->elementsToSpawn.push_back(PlayAreaContent::SceneryElement(n));
    engine_->Step(0.02f);
    // The elements and their placing are random, so only a range is checked: enough copies to be
    // seen, and far fewer than the 64 × 64 = 4096 that a fully opaque mask would give.
    EXPECT_GT(s->spawned(), 40) << mask;
    EXPECT_LT(s->spawned(), 600) << mask;
  }
  // A missing file gives a null texture instead of an error, so callers have to check the result.
  EXPECT_FALSE(PlayAreaContent::LoadSceneryMask("/nonexistent/mask.png"));
}

}  // namespace
