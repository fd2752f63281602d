/*
 * Builds a bare engine for each test, registers a physics world with it and lets the test fill the
 * scene through small builders. Circle and Box go through Make, so position and layer are set
 * before the collider is added; Body then turns a finished collider's object into a moving one.
 * Step advances the engine in fixed slices of 0.02.
 */
#pragma once
// A headless engine with a physics world, and small builders for test scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : engine_(std::make_unique<engine::Engine>()) {
    world_ = &engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  }
  ~PhysicsFixture() override {
    // Engine teardown comes before the settings are restored; left to the member's own destruction
    // it would come after.
    engine_.reset();
    // Project settings are global: leave them as every test expects to find them.
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b) engine::Physics2D::IgnoreLayerCollision(a, b, false);
    engine::Physics2D::queriesHitTriggers = true;
    engine::Physics2D::queriesStartInColliders = true;
  }

  engine::SceneObject* Make(const std::string& name, glm::vec2 at, int layer = 0) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->SetLayer(layer);
    return o;
  }
  engine::CircleCollider2D* Circle(const std::string& name, glm::vec2 at, float r, int layer = 0) {
    auto* c = Make(name, at, layer)->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(r);
    return c;
  }
  engine::BoxCollider2D* Box(const std::string& name, glm::vec2 at, glm::vec2 size, int layer = 0) {
    auto* c = Make(name, at, layer)->AddComponent<engine::BoxCollider2D>();
    c->SetSize(size);
    return c;
  }
  engine::Rigidbody2D* Body(engine::Collider2D* c) { return c->sceneObject().AddComponent<engine::Rigidbody2D>(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Step(0.02f);
  }

  std::unique_ptr<engine::Engine> engine_;
  // Borrowed from engine_, which owns the system; it dangles once the engine is reset.
  engine::PhysicsWorld2D* world_ = nullptr;
};

}  // namespace physics_test
