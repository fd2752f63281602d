/*
 * Answers the weapon code's physics questions from plain lists that a test fills in. While a
 * TestWorld exists it is the installed WeaponWorld, so tests can use only one at a time. Rays and
 * circles read `boxes`, and the kind checks read the sets and maps. Sounds, hull hits, density
 * queries and carvings share the one list `calls`, so a test can check their order across kinds.
 */
#pragma once
// A scripted physical world for weapon, controller and input tests: axis-aligned boxes stand in
// for colliders, and every damage call is recorded in order.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/weapons/UIArrowAiming.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/audio/AudioController.h"
#include "game/foundation/DamageReceivers.h"

namespace vctest {

using Quillon::Weapons::WeaponWorld;

// The corners are world coordinates fixed by AddBox. The object's own transform is never read, so
// moving the object leaves its box behind.
struct Box {
  engine::SceneObject* object = nullptr;
  glm::vec2 min{0.0f}, max{0.0f};
};

// Stands in for a ship's hull where a weapon must hit one.
struct TestHull : Quillon::Damage::ShipHull {
  std::vector<std::string>* calls = nullptr;
  void ImpactShip(glm::vec2, float force) override {
    // The force is cut to a whole number: 9.0 is logged as `ImpactShip:Ship:9`, and a fraction is
    // lost.
    if (calls) calls->push_back("ImpactShip:" + name() + ":" + std::to_string(static_cast<int>(force)));
  }
};

struct TestWorld : WeaponWorld {
  std::vector<Box> boxes;
  std::set<const engine::SceneObject*> chunks, borders;
  std::map<const engine::SceneObject*, float> masses;  // objects with a body
  std::map<const engine::SceneObject*, glm::vec2> velocities;
  std::map<std::string, float> densityByName;  // GetDensity answer per chunk name
  std::vector<std::string> calls;
  struct Impact {
    engine::SceneObject* chunk;
    glm::vec3 position;
    float range, intensity;
    bool spawnImpact;
  };
  std::vector<Impact> impacts;
  float borderScale = 1.0f;

  TestWorld() {
    Install(this);
    Quillon::Audio::AudioController::onSoundRequestedE.Add(this, &TestWorld::Heard);
  }
  // The sound event is class-wide and outlives this object, so the listener must come off here or
  // the next sound would call a dead world.
  ~TestWorld() override {
    Quillon::Audio::AudioController::onSoundRequestedE.RemoveOwner(this);
    Install(nullptr);
  }
  void Heard(std::string_view clip, glm::vec3, float) { calls.push_back("Sound:" + std::string(clip)); }

  // Overlaps report colliders, so a box's object gets one (never simulated: no physics world).
  void AddBox(engine::SceneObject* o, glm::vec2 min, glm::vec2 max) {
    if (!o->GetComponent<engine::Collider2D>()) o->AddComponent<engine::BoxCollider2D>();
    boxes.push_back({o, min, max});
  }
  // A hull that records its hits in `calls`.
  void AddShip(engine::SceneObject* o) { o->AddComponent<TestHull>()->calls = &calls; }

  static bool InMask(const engine::SceneObject& o, uint32_t mask) { return (mask >> o.layer()) & 1u; }

  // Narrows the ray's range t0..t1 axis by axis to the part inside the box; the smallest entry t0
  // wins, and on a tie the box added first. From (0, 0) along (1, 0), a box from (5, -5) to (20,
  // 5) gives t0 = 5 and t1 = 20. Since t0 starts at 0, boxes behind the origin are missed and one
  // around it is hit at 0.
  engine::SceneObject* Raycast(glm::vec2 origin, glm::vec2 dir, uint32_t mask) override {
    engine::SceneObject* best = nullptr;
    float bestT = std::numeric_limits<float>::infinity();
    for (const Box& b : boxes) {
      if (!b.object || !InMask(*b.object, mask)) continue;
      float t0 = 0.0f, t1 = std::numeric_limits<float>::infinity();
      bool hit = true;
      for (int a = 0; a < 2 && hit; ++a) {
        // A ray parallel to this axis never crosses its faces, so the origin must already lie
        // between them; dividing by zero could give NaN.
        if (dir[a] == 0.0f) {
          hit = origin[a] >= b.min[a] && origin[a] <= b.max[a];
        } else {
          float ta = (b.min[a] - origin[a]) / dir[a], tb = (b.max[a] - origin[a]) / dir[a];
          if (ta > tb) std::swap(ta, tb);
          t0 = std::max(t0, ta);
          t1 = std::min(t1, tb);
          hit = t0 <= t1;
        }
      }
      if (hit && t0 < bestT) {
        bestT = t0;
        best = b.object;
      }
    }
    return best;
  }

  int OverlapCircle(glm::vec2 c, float r, uint32_t mask, std::span<engine::Collider2D*> out,
                    const engine::SceneObject* ignore) override {
    int n = 0;
    for (const Box& b : boxes) {
      if (n >= static_cast<int>(out.size())) break;
      if (!b.object || b.object == ignore || !InMask(*b.object, mask)) continue;
      // q is the box's nearest point to the centre, or the centre itself when it lies inside;
      // touching at exactly r counts. An object with two boxes in reach is reported twice, with
      // the same collider.
      const glm::vec2 q = glm::clamp(c, b.min, b.max);
      if (glm::length(q - c) <= r) out[static_cast<size_t>(n++)] = b.object->GetComponent<engine::Collider2D>();
    }
    return n;
  }

  bool HasBody(const engine::SceneObject& o) override { return masses.count(&o) > 0; }
  float Mass(const engine::SceneObject& o) override { return masses.count(&o) ? masses.at(&o) : 0.0f; }
  glm::vec2 Velocity(const engine::SceneObject& o) override {
    return velocities.count(&o) ? velocities.at(&o) : glm::vec2(0.0f);
  }
  void SetVelocity(engine::SceneObject& o, glm::vec2 v) override { velocities[&o] = v; }

  bool IsVoxelChunk(const engine::SceneObject& o) override { return chunks.count(&o) > 0; }
  float GetDensity(engine::SceneObject& chunk, glm::vec3, float range) override {
    // std::to_string writes six decimals, so a range of 0.5 appears as `0.500000`.
    calls.push_back("GetDensity:" + chunk.name() + ":" + std::to_string(range));
    auto it = densityByName.find(chunk.name());
    return it == densityByName.end() ? 0.0f : it->second;
  }
  void ObjectImpact(engine::SceneObject& chunk, glm::vec3 p, float range, float intensity, bool spawn) override {
    impacts.push_back({&chunk, p, range, intensity, spawn});
    calls.push_back("ObjectImpact:" + chunk.name());
  }
  bool IsBorder(const engine::SceneObject& o) override { return borders.count(&o) > 0; }
  bool HasBorder() override { return !borders.empty(); }
  float BorderScale() override { return borderScale; }
};

}  // namespace vctest
