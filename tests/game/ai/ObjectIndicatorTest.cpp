// Ship indicators in a headless engine: the relation colours, the zoom cross-fade, the rim arrow
// and what a take-over does to every indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/IndicatorMath.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipClass.h"
#include "game/ai/ShipContent.h"
#include "game/flow/ShipIndicators.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/input/InputController.h"
#include "game/settings/ColourController.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::AI;
using Quillon::Core::ColourController;
using Quillon::Weapons::WeaponController;

// One camera, the indicator layer and three factions, without the rest of the interface. The
// fighter and frigate data are the same defaults with another class. Faction ids 0, 1 and 2 are
// the player, Red and Blue, and the pairs used as keys in factionOpinion are these ids: {1, 0} is
// between Red and the player.
struct IndicatorFixture : ::testing::Test {
  engine::Engine engine;
  AllegianceManager* allegiances = nullptr;
  AIManager* manager = nullptr;
  engine::Camera* cam = nullptr;
  ShipData fighterData, frigateData;
  ShipClass fighterClass{"Fighter", "class_fighter"}, frigateClass{"Frigate", "class_frigate"};
  Faction player{"Player", 0, "faction_wardens", {}}, red{"Red", 1, "faction_ember", {}},
      blue{"Blue", 2, "faction_azure", {}};

  // The indicator layer is built before ships are spawned, since an indicator makes its icon from
  // that layer's template. The camera starts at size 60, under the zoom limit of 70, so icons
  // begin in their detailed form.
  void SetUp() override {
    engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(5);
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    engine::SceneObject* camObject = engine::SceneObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, -100.0f));
    cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = 60.0f;
    engine::SceneObject* canvas = engine::SceneObject::Create("ShipIndicatorUI");
    canvas->AddComponent<engine::ui::RectTransform>();
    Quillon::UI::BuildShipIndicatorLayer(*canvas);
    allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    ShipContent& content = RegisterShipContent();
    fighterData = content.defaultData;
    fighterData.shipClass = &fighterClass;
    frigateData = content.defaultData;
    frigateData.shipClass = &frigateClass;
    // Factions hold pointers to the ship data in this fixture, so the data must stay where it is
    // while ships use it.
    red.shipData = {&fighterData};
    blue.shipData = {&frigateData};
    const Faction* loaded[] = {&player, &red, &blue};
    allegiances->Initialise(loaded, {});
    manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
    manager->shipObj = &content.ship;
    manager->battleshipObj = nullptr;
    engine.Step(0.02f);
  }
  // The piloted ship is a static and would otherwise carry over into the next test.
  void TearDown() override { WeaponController::_aiShip.Reset(); }

  // Takes a ship from the pool and places it before InitialiseShip, so it starts life at its spot.
  // Null means that there was no ship or that InitialiseShip refused.
  Ship* Spawn(const Faction& f, glm::vec2 at) {
    engine::SceneObject* o = Poolable::TryGetPoolable(*manager->shipObj);
    Ship* s = Ship::Get(o);
    if (!s) return nullptr;
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    if (!s->InitialiseShip(manager, &f)) return nullptr;
    // Parked: the brain would fly it out of the case's place.
    s->isEnabled = false;
    return s;
  }
  // Accepts null, so a test can spawn and check the indicator in one assertion.
  static ObjectIndicator* IndicatorOf(Ship* s) { return s ? s->indicator.get() : nullptr; }
  // Alpha is left out because the zoom fade changes it independently of the relation colour.
  static glm::vec3 Rgb(glm::vec4 c) { return glm::vec3(c); }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(IndicatorFixture, ColourFollowsTheViewersOpinionWithFiftyStillNeutral) {
  Ship* s = Spawn(red, {0.0f, 0.0f});
  ObjectIndicator* ind = IndicatorOf(s);
  ASSERT_NE(ind, nullptr);
  ASSERT_TRUE(ind->indicatorIcon) << "made from the interface's template";
  struct Case {
    float opinion;
    glm::vec4 expected;
  };
  // The neutral band runs from 0 to 50 with both ends included: 50.1 is already an ally and -0.1
  // an enemy.
  const Case cases[] = {{50.0f, ColourController::NeutralColour()}, {50.1f, ColourController::AllyColour()},
                        {-0.1f, ColourController::EnemyColour()}, {0.0f, ColourController::NeutralColour()},
                        {-100.0f, ColourController::EnemyColour()}};
  for (const Case& c : cases) {
    // Written straight into the map, so the indicator has to be told by hand; UpdateFactionIcons
    // must recolour the outline and the arrow together.
    AllegianceManager::factionOpinion[{1, 0}] = c.opinion;
    ind->UpdateFactionIcons();
    EXPECT_EQ(Rgb(ind->RelationColour()), Rgb(c.expected)) << c.opinion;
    EXPECT_EQ(Rgb(ind->indicatorIcon->outline->colour), Rgb(c.expected)) << c.opinion;
    EXPECT_EQ(Rgb(ind->indicatorArrowImage->colour), Rgb(c.expected)) << c.opinion;
  }
}

TEST_F(IndicatorFixture, AnAllyDroppingBelowFiftyTurnsNeutralOnScreen) {
  AllegianceManager::factionOpinion[{1, 0}] = 50.5f;
  Ship* s = Spawn(red, {0.0f, 0.0f});
  ASSERT_NE(s, nullptr);
  Frames(1);
  EXPECT_EQ(Rgb(IndicatorOf(s)->indicatorIcon->outline->colour), Rgb(ColourController::AllyColour()));
  AllegianceManager::UpdateOpinion(1, 0, -1.0f);  // 49.5: no sign change, yet another band
  // No call to UpdateFactionIcons here: the change has to reach the icon by itself within a frame.
  Frames(1);
  EXPECT_EQ(Rgb(IndicatorOf(s)->indicatorIcon->outline->colour), Rgb(ColourController::NeutralColour()));
}

TEST_F(IndicatorFixture, WhilePilotingColoursFollowThePilotedFactionAndItReadsAsAnAlly) {
  AllegianceManager::factionOpinion[{1, 0}] = 80.0f;   // the player likes Red
  AllegianceManager::factionOpinion[{2, 1}] = -40.0f;  // Red and Blue are at war
  Ship* redShip = Spawn(red, {0.0f, 0.0f});
  Ship* blueShip = Spawn(blue, {10.0f, 0.0f});
  ASSERT_TRUE(redShip && blueShip);
  EXPECT_EQ(Rgb(IndicatorOf(blueShip)->RelationColour()), Rgb(ColourController::NeutralColour())) << "the player's view";
  // Set before the event is raised, so a handler that looks for the piloted ship finds the new
  // one.
  WeaponController::_aiShip = &blueShip->sceneObject();
  InputController::onAIShipTrackE.Raise(&blueShip->sceneObject());
  // The viewer is now Blue, so the pair {2, 1} at -40 decides instead of {1, 0} at 80. No frame
  // runs in between: the recolouring happens while the event is raised.
  EXPECT_EQ(Rgb(IndicatorOf(redShip)->RelationColour()), Rgb(ColourController::EnemyColour())) << "Blue's view of Red";
  EXPECT_EQ(Rgb(IndicatorOf(redShip)->indicatorIcon->outline->colour), Rgb(ColourController::EnemyColour()));
  EXPECT_EQ(Rgb(IndicatorOf(blueShip)->RelationColour()), Rgb(ColourController::AllyColour())) << "the piloted ship";
  EXPECT_TRUE(IndicatorOf(blueShip)->controlledObject);
  EXPECT_FALSE(IndicatorOf(blueShip)->indicatorIcon->outline->enabled()) << "the player's own hides its outline";
}

TEST_F(IndicatorFixture, EveryIndicatorStaysOnItsOwnShipThroughATakeOver) {
  Ship* redShip = Spawn(red, {0.0f, 0.0f});
  Ship* blueShip = Spawn(blue, {10.0f, 0.0f});
  ASSERT_TRUE(redShip && blueShip);
  // An indicator with no ship of its own, as the planet killer's.
  engine::SceneObject* weapon = engine::SceneObject::Create("Weapon");
  ObjectIndicator* weaponInd = weapon->AddComponent<ObjectIndicator>();
  weaponInd->SetUIEnemyWeapon(&blue, &frigateData);
  // Copied before the take-over for comparison below; icons in one atlas are told apart by their
  // uv corner.
  const engine::ui::Sprite redCorner = IndicatorOf(redShip)->indicatorIcon->factionCorner->sprite;
  const engine::ui::Sprite redClass = IndicatorOf(redShip)->indicatorIcon->shipType->sprite;
  ASSERT_TRUE(redCorner.bitmap) << "the faction's icon from the atlas";

  WeaponController::_aiShip = &blueShip->sceneObject();
  InputController::onAIShipTrackE.Raise(&blueShip->sceneObject());
  Frames(2);
  ObjectIndicator* r = IndicatorOf(redShip);
  EXPECT_EQ(r->parentShip.get(), redShip) << "the tracked ship is not adopted";
  EXPECT_EQ(r->defaultShip.get(), redShip);
  EXPECT_EQ(r->indicatorIcon->factionCorner->sprite.uv.min, redCorner.uv.min) << "Red keeps Red's mark";
  EXPECT_EQ(r->indicatorIcon->shipType->sprite.uv.min, redClass.uv.min) << "and its class";
  EXPECT_FALSE(r->controlledObject);
  EXPECT_FALSE(weaponInd->defaultShip) << "a weapon's indicator never takes a ship";
  // Blue is the piloted faction, yet Blue's weapon still reads as an enemy: the take-over does not
  // turn it into an ally.
  EXPECT_EQ(Rgb(weaponInd->RelationColour()), Rgb(ColourController::EnemyColour()));
  // The icons still sit on their own ships.
  const glm::vec2 redOnScreen(cam->WorldToScreenPoint(redShip->transform().position()));
  const auto* rt = r->indicatorIconT->GetComponent<engine::ui::RectTransform>();
  EXPECT_NEAR(rt->LocalToScreenPoint(glm::vec2(0.0f)).x, redOnScreen.x, 1.0f);

  // Cleared before the event, in the same order as at the start of piloting, so handlers see that
  // no ship is piloted.
  WeaponController::_aiShip.Reset();
  ObjectIndicator::onHideUIE.Raise();
  EXPECT_FALSE(IndicatorOf(blueShip)->controlledObject) << "piloting over, it is an AI ship again";
  EXPECT_EQ(IndicatorOf(blueShip)->parentShip.get(), blueShip);
}

TEST_F(IndicatorFixture, ZoomingPastSeventyCrossFadesOnceAndIgnoresZoomDuringTheFade) {
  Ship* s = Spawn(red, {0.0f, 0.0f});
  ObjectIndicator* ind = IndicatorOf(s);
  ASSERT_NE(ind, nullptr);
  Frames(1);
  IndicatorIcon& icon = *ind->indicatorIcon;
  ASSERT_TRUE(ind->iconShown());
  EXPECT_TRUE(ind->zoomedIndicator) << "60 shows the detailed form";
  EXPECT_FLOAT_EQ(icon.faction->colour.a, 0.0f);
  EXPECT_FLOAT_EQ(icon.outline->colour.a, 1.0f);

  cam->orthographicSize = 70.0f;
  Frames(1);
  EXPECT_TRUE(ind->zoomedIndicator) << "exactly 70 is still detailed";
  cam->orthographicSize = 80.0f;
  Frames(1, 0.1f);
  EXPECT_FALSE(ind->zoomedIndicator);
  // 1 - 2 * 0.1 = 0.8. The bars take this value as their alpha and the faction mark takes the
  // rest, 1 - 0.8 = 0.2.
  EXPECT_NEAR(ind->transitionIndicator, 0.8f, 1e-4f) << "a half-second fade: 2 a second";
  EXPECT_NEAR(icon.faction->colour.a, 0.2f, 1e-4f) << "toward the compact form the mark fades in";
  EXPECT_NEAR(icon.health->colour.a, 0.8f, 1e-4f) << "and the bars fade out";
  cam->orthographicSize = 60.0f;
  Frames(1, 0.1f);
  EXPECT_FALSE(ind->zoomedIndicator) << "zooming back during the fade waits for it to end";
  // Six frames of 0.1 s at 2 a second add up to 1.2, more than the whole fade, so the value has to
  // stop at 0 rather than go below.
  Frames(4, 0.1f);
  EXPECT_FLOAT_EQ(ind->transitionIndicator, 0.0f);
  EXPECT_FLOAT_EQ(icon.faction->colour.a, 1.0f);
  Frames(1, 0.1f);
  EXPECT_TRUE(ind->zoomedIndicator) << "then the waiting zoom switches it back";
  EXPECT_GT(ind->transitionIndicator, 0.0f);
}

TEST_F(IndicatorFixture, OffScreenShipsShowAnArrowOnTheRimAtNinetyPercent) {
  Ship* s = Spawn(red, {0.0f, 0.0f});
  ObjectIndicator* ind = IndicatorOf(s);
  ASSERT_NE(ind, nullptr);
  const glm::vec2 c(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f);
  // The view is twice orthographicSize units high. The last case uses this to turn c.x - 4 pixels
  // into world units, four pixels inside the right edge.
  const float unitsPerPixel = 2.0f * cam->orthographicSize / static_cast<float>(cam->pixelHeight());
  struct Case {
    glm::vec2 world;
    glm::vec2 expectedOffset;  // from the centre, pixels
  };
  // Each position lies straight along one axis, so its arrow belongs in the middle of one side, at
  // 0.9 of the half width or half height.
  const Case cases[] = {
      {{0.0f, 1000.0f}, {0.0f, 0.9f * c.y}},
      {{0.0f, -1000.0f}, {0.0f, -0.9f * c.y}},
      {{10000.0f, 0.0f}, {0.9f * c.x, 0.0f}},
      {{-10000.0f, 0.0f}, {-0.9f * c.x, 0.0f}},
  };
  for (const Case& k : cases) {
    s->transform().SetPosition(glm::vec3(k.world, 0.0f));
    Frames(1);
    EXPECT_FALSE(ind->iconShown()) << k.world.x << "," << k.world.y;
    EXPECT_TRUE(ind->arrowShown());
    EXPECT_NEAR(ind->screenPos.x - c.x, k.expectedOffset.x, 0.5f) << k.world.x << "," << k.world.y;
    EXPECT_NEAR(ind->screenPos.y - c.y, k.expectedOffset.y, 0.5f) << k.world.x << "," << k.world.y;
  }
  // Back in view, just inside the right edge: the icon, no arrow.
  s->transform().SetPosition(glm::vec3((c.x - 4.0f) * unitsPerPixel, 0.0f, 0.0f));
  Frames(1);
  EXPECT_TRUE(ind->iconShown());
  EXPECT_FALSE(ind->arrowShown());
}

TEST_F(IndicatorFixture, BarsReadZeroForAZeroMaximumAndMarksGoWithTheShip) {
  // Zero maxima make the ratio 0 / 0, which is NaN in floats and would fail the comparisons with 0
  // below.
  ShipData hollow = fighterData;
  hollow.maxHealth = 0.0f;
  hollow.maxShield = 0.0f;
  Faction ghost{"Ghost", 1, "faction_ember", {&hollow}};
  Ship* s = Spawn(ghost, {0.0f, 0.0f});
  ObjectIndicator* ind = IndicatorOf(s);
  ASSERT_NE(ind, nullptr);
  if (::Shield* sh = s->shield.get()) sh->maxHP = 0.0f;
  Frames(2);
  EXPECT_FLOAT_EQ(ind->health->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(ind->shields->fillAmount, 0.0f);
  // A weak handle: it turns false when the icon is destroyed, which tells a hidden icon from a
  // removed one.
  const engine::Ref<engine::SceneObject> icon = ind->indicatorIconT;
  ASSERT_TRUE(icon);
  Poolable::TryPool(&s->sceneObject());
  Frames(1);
  ASSERT_TRUE(icon) << "a pooled ship keeps its icon for its next spawn";
  EXPECT_FALSE(icon->activeSelf()) << "hidden meanwhile";
  engine::DestroyImmediate(&s->sceneObject());
  Frames(1);
  EXPECT_FALSE(icon) << "a destroyed ship takes its icon with it";
}

// The icon's side for a ship's size: the base size up to a fighter's reach (hull or shield,
// whichever is wider, times the ship's scale), then by the square root, capped for the largest.
TEST(IndicatorSize, GrowsWithTheShipWithinItsBounds) {
  // Four points at distance r are enough, as only the farthest point counts for the reach.
  auto circle = [](float r) {
    return std::vector<glm::vec2>{{r, 0.0f}, {0.0f, r}, {-r, 0.0f}, {0.0f, -r}};
  };
  struct Case {
    const char* ship;
    float hull, shield, scale, side;
  };
  const float base = Quillon::UI::kIndicatorIconSize;
  // The factor is the square root of reach / 4.5, never under 1. A frigate's 8.0 gives sqrt(1.78)
  // = 1.33, a fighter at twice the scale has 9 / 4.5 = 2 and gives 1.41, and the battleship's 16.6
  // / 4.5 would give 1.92 but meets the cap. With no outline the reach is 0 and the base size
  // stays.
  const Case cases[] = {
      {"a small fighter", 3.2f, 4.1f, 1.0f, base},
      {"a fighter's reach", 3.6f, 4.5f, 1.0f, base},
      {"a frigate, by its shield", 6.4f, 8.0f, 1.0f, base * std::sqrt(8.0f / 4.5f)},
      {"a frigate, by its hull", 8.0f, 0.0f, 1.0f, base * std::sqrt(8.0f / 4.5f)},
      {"a fighter at twice the scale", 3.6f, 4.5f, 2.0f, base * std::sqrt(2.0f)},
      {"a battleship", 15.0f, 16.6f, 1.0f, base * kIndicatorMaxScale},
      {"no outline", 0.0f, 0.0f, 1.0f, base},
  };
  for (const Case& c : cases) {
    ShipData d;
    d.polygonPoints = c.hull > 0.0f ? circle(c.hull) : std::vector<glm::vec2>{};
    d.shieldPoints = c.shield > 0.0f ? circle(c.shield) : std::vector<glm::vec2>{};
    d.scale = c.scale;
    EXPECT_NEAR(base * IndicatorIconScale(d), c.side, 1e-3f) << c.ship;
  }
}

// On screen: a large ship's icon is drawn larger, and a pooled ship back as a fighter gets the
// fighter's size again.
TEST_F(IndicatorFixture, ALargeShipsIconIsLargerUntilItComesBackAsAFighter) {
  ShipData large = fighterData;
  large.scale = 2.5f;  // a reach of 10
  Faction giants{"Giants", 1, "faction_ember", {&large}};
  Ship* small = Spawn(red, {-10.0f, 0.0f});
  Ship* big = Spawn(giants, {10.0f, 0.0f});
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  Frames(2);
  // Measured on screen in pixels, so the layout's result is tested and not just the factor.
  auto width = [](Ship* s) {
    return s->indicator->indicatorIconT->GetComponent<engine::ui::RectTransform>()->screenRect().size().x;
  };
  ASSERT_TRUE(IndicatorOf(small)->iconShown());
  ASSERT_TRUE(IndicatorOf(big)->iconShown());
  EXPECT_NEAR(width(small), Quillon::UI::kIndicatorIconSize, 0.01f);
  // The default fighter's reach is 4 (10 / 2.5), under the base reach, so it stays at the base
  // size and the ratio is just the large ship's own factor.
  EXPECT_NEAR(width(big) / width(small), std::sqrt(10.0f / kIndicatorBaseReach), 1e-3f);

  Poolable::TryPool(&big->sceneObject());
  Frames(1);
  Ship* again = Spawn(red, {10.0f, 0.0f});
  // If the pool gave another object, the check below would say nothing about the size being reset.
  ASSERT_EQ(again, big) << "the pool hands the same ship back";
  Frames(2);
  EXPECT_NEAR(width(again), width(small), 1e-3f);
}

}  // namespace
