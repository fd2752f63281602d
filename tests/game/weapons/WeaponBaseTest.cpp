#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestWorld.h"
#include "game/weapons/WeaponPlacement.h"

namespace {

using namespace Quillon::Weapons;
using vctest::TestWorld;

struct Probe : Weapon {
  void OnInitialiseWeapon(const RaycastHit& hit) override { transform().SetPosition(hit.point); }
  void OnUseWeapon() override { isActive = true; }
};

struct WeaponBase : ::testing::Test {
  engine::Engine engine;
  TestWorld world;
  WeaponData data;
  Probe* MakeWeapon(glm::vec3 at = glm::vec3(0.0f)) {
    auto* o = engine::SceneObject::Create("Probe");
    o->SetLayer(Layers::Weapon);
    o->transform().SetPosition(at);
    auto* w = o->AddComponent<Probe>();
    w->data = &data;
    return w;
  }
  engine::SceneObject* Chunk(const std::string& name, glm::vec2 min, glm::vec2 max) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(Layers::Voxel);
    world.AddBox(o, min, max);
    world.chunks.insert(o);
    return o;
  }
};

TEST(WeaponPlacement, AimArithmetic) {
  struct Case {
    glm::vec2 start, end, position;
    float size;
    glm::vec2 aim, vector;
  };
  // d = size + 50. The aim point lies d behind the drag's start; at the aim point the vector
  // has length 1 + drag / d.
  const Case cases[] = {
      {{0, 0}, {10, 0}, {-150, 0}, 100, {-150, 0}, {160.0f / 150.0f, 0}},
      {{5, 5}, {5, -25}, {5, 155}, 150, {5, 205}, {0, -180.0f / 200.0f}},
      {{0, 0}, {30, 40}, {0, 0}, 50, {-60, -80}, {0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    const glm::vec2 aim = AimPosition(c.start, c.end, c.size);
    EXPECT_NEAR(aim.x, c.aim.x, 1e-4f);
    EXPECT_NEAR(aim.y, c.aim.y, 1e-4f);
    const glm::vec2 v = AimVector(c.position, c.end, c.size);
    EXPECT_NEAR(v.x, c.vector.x, 1e-5f);
    EXPECT_NEAR(v.y, c.vector.y, 1e-5f);
  }
  // A drag of no length has no direction: the start itself, never NaN.
  const glm::vec2 same = AimPosition({3, 4}, {3, 4}, 100);
  EXPECT_EQ(same, glm::vec2(3, 4));
}

TEST(WeaponPlacement, FreeSpawnWalk) {
  const glm::vec3 facing(1, 0, 0);
  auto free = WalkOutOfObstacles(glm::vec3(7, 3, 0), facing, 5.0f, [](glm::vec3) { return false; });
  EXPECT_TRUE(free.free);
  EXPECT_EQ(free.position, glm::vec3(7, 3, 0));

  // Blocked while x > -12: three whole steps of 5 against the facing.
  auto walked = WalkOutOfObstacles(glm::vec3(0, 3, 0), facing, 5.0f, [](glm::vec3 p) { return p.x > -12.0f; });
  EXPECT_TRUE(walked.free);
  EXPECT_EQ(walked.steps, 3);
  EXPECT_EQ(walked.position, glm::vec3(-15, 3, 0));

  // A zero step (a hull with empty bounds) and an endless obstacle both end, reporting failure.
  int probes = 0;
  auto zero = WalkOutOfObstacles(glm::vec3(1, 1, 0), facing, 0.0f, [&](glm::vec3) { return ++probes, true; });
  EXPECT_FALSE(zero.free);
  EXPECT_EQ(zero.position, glm::vec3(1, 1, 0));
  EXPECT_EQ(probes, 1);
  auto capped = WalkOutOfObstacles(glm::vec3(0), facing, 5.0f, [](glm::vec3) { return true; });
  EXPECT_FALSE(capped.free);
  EXPECT_EQ(capped.steps, kMaxObstacleSteps);
  EXPECT_EQ(capped.position, glm::vec3(-5.0f * kMaxObstacleSteps, 0, 0));
}

TEST_F(WeaponBase, MoveOutsideObstacleStepsBackAlongFacingAndGivesUpWithALog) {
  Probe* w = MakeWeapon();
  w->transform().SetRight(glm::vec3(0, 1, 0));  // facing +y: the walk goes down
  auto* rock = engine::SceneObject::Create("Rock");
  world.AddBox(rock, {-2, -3}, {2, 8});
  // Overlap 3 reaches the rock from y >= -6; the first free multiple of 5 below 0 is -10.
  const glm::vec3 p = w->MoveOutsideObstacle(glm::vec3(0, 0, 0), 3.0f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, -10.0f, 1e-4f);

  world.AddBox(rock, {-1e6f, -1e6f}, {1e6f, 1e6f});
  engine::Log::ClearRecent();
  const glm::vec3 stuck = w->MoveOutsideObstacle(glm::vec3(0, 0, 0), 3.0f);
  EXPECT_NEAR(stuck.y, -5.0f * kMaxObstacleSteps, 1e-2f);
  EXPECT_NE(engine::Log::RecentText().find("MoveOutsideObstacle"), std::string::npos);
}

TEST_F(WeaponBase, InsideAPlanetNeedsTheSameChunkOnFourSidesAndDensity) {
  Probe* w = MakeWeapon();
  auto* planet = Chunk("Planet", {-20, -20}, {20, 20});
  struct Case {
    const char* what;
    float density;
    bool inside;
  };
  const Case cases[] = {{"dense", 3.0f, true}, {"exactly one half", 0.5f, true}, {"hollow", 0.49f, false}};
  for (const Case& c : cases) {
    world.densityByName["Planet"] = c.density;
    EXPECT_EQ(w->InVoxelVolume(glm::vec3(0, 0, 0)), c.inside) << c.what;
    EXPECT_EQ(w->voxelVolume.get(), planet) << c.what << ": the chunk stays remembered after four hits";
  }
  EXPECT_EQ(world.calls.back(), "GetDensity:Planet:0.500000");

  // A controller asks with range 1 and wants strictly more than one half.
  auto* co = engine::SceneObject::Create("Controller");
  auto* controller = co->AddComponent<WeaponController>();
  world.densityByName["Planet"] = 0.5f;
  EXPECT_FALSE(controller->InVoxelVolume(glm::vec3(0, 0, 0)));
  EXPECT_EQ(world.calls.back(), "GetDensity:Planet:1.000000");
  world.densityByName["Planet"] = 0.51f;
  EXPECT_TRUE(controller->InVoxelVolume(glm::vec3(0, 0, 0)));
}

TEST_F(WeaponBase, AGapOrASecondPlanetMeansOutside) {
  Probe* w = MakeWeapon();
  world.densityByName["Planet"] = 10.0f;
  // A ring of one planet's chunks with the right-hand side missing.
  Chunk("Planet", {-20, 5}, {20, 20});
  Chunk("Planet", {-20, -20}, {20, -5});
  Chunk("Planet", {-20, -5}, {-5, 5});
  ASSERT_TRUE(w->InVoxelVolume(glm::vec3(-10, 0, 0))) << "inside the left wall";
  EXPECT_FALSE(w->InVoxelVolume(glm::vec3(0, 0, 0))) << "open to +x";
  EXPECT_FALSE(w->voxelVolume) << "a failed test forgets the chunk";

  // Close the gap with another planet's chunk: still not inside, and nothing is remembered.
  Chunk("OtherPlanet", {5, -5}, {20, 5});
  EXPECT_FALSE(w->InVoxelVolume(glm::vec3(0, 0, 0)));
  EXPECT_FALSE(w->voxelVolume);
}

TEST_F(WeaponBase, APointBetweenTwoPiecesOfOnePlanetIsOutsideBoth) {
  // Pieces are named as the spawner names them: the body's name and the piece's number.
  Probe* w = MakeWeapon();
  world.densityByName["Planet1"] = 10.0f;
  world.densityByName["Planet2"] = 10.0f;
  Chunk("Planet1", {-20, 5}, {20, 20});
  Chunk("Planet1", {-20, -20}, {20, -5});
  Chunk("Planet1", {-20, -5}, {-5, 5});
  Chunk("Planet2", {5, -5}, {20, 5});
  EXPECT_FALSE(w->InVoxelVolume(glm::vec3(0, 0, 0)));
  EXPECT_FALSE(w->voxelVolume);
  // The same piece closing the ring makes it inside.
  Chunk("Planet1", {4, -5}, {5, 5});
  EXPECT_TRUE(w->InVoxelVolume(glm::vec3(0, 0, 0)));
}

TEST_F(WeaponBase, AreaExplosion) {
  data.Radius = 4.0f;
  data.Force = 7.0f;
  Probe* w = MakeWeapon();
  world.densityByName["Planet"] = 10.0f;
  auto* near1 = Chunk("Planet", {2, -1}, {6, 1});
  auto* near2 = Chunk("Planet", {-6, -1}, {-3, 1});
  Chunk("Planet", {50, 50}, {60, 60});  // out of reach
  w->VoxelExplode(glm::vec2(0, 0), true);
  ASSERT_EQ(world.impacts.size(), 2u);
  EXPECT_EQ(world.impacts[0].chunk, near1);
  EXPECT_EQ(world.impacts[1].chunk, near2);
  EXPECT_EQ(world.impacts[0].range, 4.0f);
  EXPECT_EQ(world.impacts[0].intensity, 7.0f) << "area explosions carve with Force";
  EXPECT_TRUE(world.impacts[0].spawnImpact);
  EXPECT_FALSE(w->InVoxelDetermined) << "colliders in reach need no inside test";

  // Deep inside a planet whose colliders are all out of reach (a shell of one planet's chunks
  // around a solid core): the planet itself is carved, and the answer is kept for later blasts.
  world.impacts.clear();
  world.boxes.clear();
  auto* shell = Chunk("Planet", {-100, -100}, {-90, 100});
  world.AddBox(shell, {90, -100}, {100, 100});
  world.AddBox(shell, {-100, 90}, {100, 100});
  world.AddBox(shell, {-100, -100}, {100, -90});
  w->VoxelExplode(glm::vec2(0, 0), false);
  ASSERT_EQ(world.impacts.size(), 1u);
  EXPECT_EQ(world.impacts[0].chunk, shell);
  EXPECT_TRUE(w->InVoxelDetermined);
  world.boxes.clear();  // the planet is gone from the rays, but the answer is remembered
  w->VoxelExplode(glm::vec2(0, 0), false);
  EXPECT_EQ(world.impacts.size(), 2u);

  // Empty space: nothing carved, nothing determined.
  Probe* fresh = MakeWeapon();
  world.impacts.clear();
  fresh->VoxelExplode(glm::vec2(300, 300), true);
  EXPECT_TRUE(world.impacts.empty());
  EXPECT_FALSE(fresh->InVoxelDetermined);
}

TEST_F(WeaponBase, ContactDispatchOrder) {
  data.Intensity = 9.0f;
  Probe* w = MakeWeapon(glm::vec3(1, 2, 0));
  auto obj = [&](const char* name, const char* tag, int layer) {
    auto* o = engine::SceneObject::Create(name);
    o->SetTag(tag);
    o->SetLayer(layer);
    return o;
  };
  // A ship tag wins over the voxel layer, even on an object that is also a chunk.
  auto* ship = obj("Ship", "Ship", Layers::Voxel);
  world.AddShip(ship);
  world.chunks.insert(ship);
  // A shield hit damages the ship that owns it.
  auto* owner = obj("Owner", "Ship", Layers::Ship);
  world.AddShip(owner);
  auto* shield = obj("Shield", "ShipShield", Layers::Shield);
  shield->transform().SetParent(&owner->transform());
  auto* chunk = obj("Chunk", "Untagged", Layers::Voxel);
  world.chunks.insert(chunk);
  auto* chunkElsewhere = obj("Stray", "Untagged", Layers::Obstacle);  // a chunk off the voxel layer
  world.chunks.insert(chunkElsewhere);
  auto* player = obj("Pilot", "Player", Layers::Ship);
  world.AddShip(player);
  auto* rock = obj("Rock", "Untagged", 0);

  struct Case {
    engine::SceneObject* other;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {ship, {"ImpactShip:Ship:9"}},     {shield, {"ImpactShip:Owner:9"}}, {chunk, {"ObjectImpact:Chunk"}},
      {chunkElsewhere, {}},              {player, {"ImpactShip:Pilot:9"}}, {rock, {}},
  };
  for (const Case& c : cases) {
    world.calls.clear();
    world.impacts.clear();
    w->FindImpact(*c.other, glm::vec2(0, 0));
    EXPECT_EQ(world.calls, c.calls) << c.other->name();
  }
  world.impacts.clear();
  w->FindImpact(*chunk, glm::vec2(40, 40));
  ASSERT_EQ(world.impacts.size(), 1u);
  EXPECT_EQ(world.impacts[0].position, glm::vec3(1, 2, 0)) << "a chunk is carved at the weapon, not the contact";
  EXPECT_EQ(world.impacts[0].intensity, 9.0f);
}

TEST_F(WeaponBase, RegistryAndEndOfLife) {
  Probe* a = MakeWeapon();
  Probe* b = MakeWeapon();
  b->type = WeaponType::HOLD_TO_FIRE;
  data.impactedAudio = "boom";
  EXPECT_EQ(Weapon::Get(&a->sceneObject()), a);
  auto* plain = engine::SceneObject::Create("Plain");
  EXPECT_EQ(Weapon::Get(plain), nullptr);
  EXPECT_EQ(Weapon::RegisteredCount(), 2u);

  b->isActive = true;
  b->OnExitWeapon();
  engine.Step(0.02f);
  EXPECT_EQ(Weapon::Get(&b->sceneObject()), b) << "a hold-to-fire weapon that ends stays for reuse";
  EXPECT_FALSE(b->isActive);
  EXPECT_EQ(world.calls.back(), "Sound:boom");

  engine::Ref<engine::SceneObject> ao = &a->sceneObject();
  a->OnExitWeapon();
  engine.Step(0.02f);
  EXPECT_FALSE(ao) << "a default weapon ends removed";
  EXPECT_EQ(Weapon::RegisteredCount(), 1u);

  Weapon::DestroyWeapons();
  EXPECT_EQ(Weapon::RegisteredCount(), 0u);
  engine.Step(0.02f);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
}

TEST_F(WeaponBase, BorderTestNeedsABorderOnEverySide) {
  world.borderMask = Layers::Mask(20);
  auto* border = engine::SceneObject::Create("Border");
  border->SetLayer(20);
  world.borders.insert(border);
  world.AddBox(border, {-260, 250}, {260, 260});
  world.AddBox(border, {-260, -260}, {260, -250});
  world.AddBox(border, {250, -260}, {260, 260});
  world.AddBox(border, {-260, -260}, {-250, 260});
  Probe* inside = MakeWeapon(glm::vec3(100, -40, 0));
  Probe* outside = MakeWeapon(glm::vec3(300, 0, 0));
  EXPECT_TRUE(inside->WithinBorderBounds());
  EXPECT_FALSE(outside->WithinBorderBounds());
}

TEST(WeaponDataAsset, LoadsTunedAssetsAndFallsBackOnBadMembers) {
  const WeaponData meteor = LoadWeaponData(std::string(VC_SOURCE_DIR) + "/assets/weapons/Meteor.json");
  EXPECT_TRUE(meteor.IsTargettable);
  EXPECT_GT(meteor.Speed, 0.0f);
  EXPECT_GT(meteor.Intensity, 0.0f);
  EXPECT_EQ(meteor.name, "Meteor");

  engine::Log::ClearRecent();
  auto json = engine::codec::ParseJson(R"({"Speed": "fast", "Radius": -2, "MaximumInstances": -7, "Force": 3})");
  ASSERT_TRUE(json);
  const WeaponData d = WeaponDataFromJson(json.Value(), "Broken");
  EXPECT_EQ(d.Speed, 0.0f);
  EXPECT_EQ(d.Radius, 0.5f);
  EXPECT_EQ(d.MaximumInstances, 1);
  EXPECT_EQ(d.Force, 3.0f);
  EXPECT_NE(engine::Log::RecentText().find("Broken"), std::string::npos);

  const WeaponData missing = LoadWeaponData("no/such/file.json");
  EXPECT_EQ(missing.MaximumInstances, 1);
}

// Each member out of its range, written to a file: the default is kept and the warning names
// the file, the asset and the member. Unknown members (typos) are warned about the same way.
TEST(WeaponDataAsset, EveryMemberIsRangeCheckedWithTheFileNamed) {
  const WeaponData defaults;
  const struct {
    const char* member;
    const char* value;
    std::function<bool(const WeaponData&)> keptDefault;
  } cases[] = {
      {"Intensity", "-4", [&](const WeaponData& d) { return d.Intensity == defaults.Intensity; }},
      {"Intensity", "1e39", [&](const WeaponData& d) { return d.Intensity == defaults.Intensity; }},
      {"Force", "-1", [&](const WeaponData& d) { return d.Force == defaults.Force; }},
      {"Radius", "1e9", [&](const WeaponData& d) { return d.Radius == defaults.Radius; }},
      {"Speed", "-70", [&](const WeaponData& d) { return d.Speed == defaults.Speed; }},
      {"Duration", "-1", [&](const WeaponData& d) { return d.Duration == defaults.Duration; }},
      {"FireRate", "1e30", [&](const WeaponData& d) { return d.FireRate == defaults.FireRate; }},
      {"bursts", "-2", [&](const WeaponData& d) { return d.bursts == defaults.bursts; }},
      {"burstDelay", "-0.5", [&](const WeaponData& d) { return d.burstDelay == defaults.burstDelay; }},
      {"MaximumInstances", "-7", [&](const WeaponData& d) { return d.MaximumInstances == defaults.MaximumInstances; }},
      {"MaximumInstances", "4294967296", [&](const WeaponData& d) { return d.MaximumInstances == defaults.MaximumInstances; }},
      {"MachineWorldShieldForce", "-3", [&](const WeaponData& d) { return d.MachineWorldShieldForce == defaults.MachineWorldShieldForce; }},
      {"MachineWorldShieldIntensity", "-3", [&](const WeaponData& d) { return d.MachineWorldShieldIntensity == defaults.MachineWorldShieldIntensity; }},
      {"maxHull", "-10", [&](const WeaponData& d) { return d.maxHull == defaults.maxHull; }},
      {"Raduis", "3", [&](const WeaponData& d) { return d.Radius == defaults.Radius; }},
  };
  const std::string path = (std::filesystem::temp_directory_path() / ("vc_weapon_" + std::to_string(::getpid()) + ".json")).string();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + c.value);
    std::ofstream(path, std::ios::trunc) << "{\"name\": \"Probe\", \"" << c.member << "\": " << c.value << "}";
    engine::Log::ClearRecent();
    const WeaponData d = LoadWeaponData(path);
    EXPECT_TRUE(c.keptDefault(d));
    const std::string log = engine::Log::RecentText();
    EXPECT_NE(log.find("WeaponData 'Probe' (" + path + ")"), std::string::npos) << log;
    EXPECT_NE(log.find(c.member), std::string::npos) << log;
  }
  std::filesystem::remove(path);
  // The shipped weapons are within every range and name no unknown member.
  engine::Log::ClearRecent();
  for (const char* file : {"Meteor.json", "MeteorChunk.json"})
    (void)LoadWeaponData(std::string(VC_SOURCE_DIR) + "/assets/weapons/" + file);
  EXPECT_EQ(engine::Log::RecentText().find("WeaponData"), std::string::npos) << engine::Log::RecentText();
}

}  // namespace
