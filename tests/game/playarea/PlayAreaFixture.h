#pragma once
// An engine with a 2D world, the damage dispatch and the real border, for play-area tests.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/playarea/Borders.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/Weapon.h"

namespace vctest {

// The least a weapon needs to be one: registered, with data, active or not.
struct PlainWeapon : Quillon::Weapons::Weapon {
  int exits = 0;
  void OnInitialiseWeapon(const Quillon::Weapons::RaycastHit&) override {}
  void OnUseWeapon() override { isActive = true; }
  void OnExitWeapon() override {
    ++exits;
    isActive = false;
  }
};

class PlayAreaFixture : public ::testing::Test {
 protected:
  PlayAreaFixture() : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(5);
    engine::SceneObject::Create("CollisionController")->AddComponent<CollisionController>();
  }
  ~PlayAreaFixture() override { engine_.reset(); }

  Borders* AddBorder() {
    engine::SceneObject* b = engine::Instantiate(PlayAreaContent::BorderTemplate());
    return b ? b->GetComponent<Borders>() : nullptr;
  }
  // A loose round body of `mass` at `at`.
  static engine::Rigidbody2D* Ball(const char* name, glm::vec2 at, float mass, float radius = 1.0f) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    rb->SetMass(mass);
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    return rb;
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.02f) engine_->Step(0.02f);
  }

  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace vctest
