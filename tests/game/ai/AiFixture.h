#pragma once
// A headless engine with a physics world and the path-finding kit over a 128 x 128 unit grid
// around the origin, sampled from colliders on the obstacle layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "game/ai/NavigationGrid.h"
#include "game/foundation/Layers.h"

namespace ai_test {

class AiFixture : public ::testing::Test {
 protected:
  explicit AiFixture(bool withNavigation = true) : engine_(std::make_unique<engine::Engine>()) {
    engine_->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Time::SetTimeScale(1.0f);
    if (withNavigation) {
      engine::NavSystemConfig config;
      config.grid = Quillon::AI::GridAroundBorder(64.0f, 1.0f);
      config.useWorker = false;
      config.samplesPerFrame = 1 << 20;
      nav_ = &engine_->AddSystem(std::make_unique<engine::NavSystem>(config));
      nav_->SetSampler(Quillon::AI::OverlapSampler(Layers::Mask(Layers::Obstacle)));
    }
  }
  ~AiFixture() override { engine::Time::SetTimeScale(1.0f); }

  engine::SceneObject* Make(const std::string& name, glm::vec2 at, int layer = Layers::Obstacle) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    o->SetLayer(layer);
    return o;
  }
  engine::BoxCollider2D* Box(const std::string& name, glm::vec2 at, glm::vec2 size, int layer = Layers::Obstacle) {
    auto* c = Make(name, at, layer)->AddComponent<engine::BoxCollider2D>();
    c->SetSize(size);
    return c;
  }
  engine::CircleCollider2D* Circle(const std::string& name, glm::vec2 at, float r, int layer = Layers::Obstacle) {
    auto* c = Make(name, at, layer)->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(r);
    return c;
  }
  // One frame of `realSeconds` of real time; the engine scales game time itself.
  void Step(float realSeconds = 0.02f) { engine_->Step(realSeconds, realSeconds); }

  std::unique_ptr<engine::Engine> engine_;
  engine::NavSystem* nav_ = nullptr;
};

}  // namespace ai_test
