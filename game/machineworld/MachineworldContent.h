#pragma once
// The machine world's templates: the shield (a glowing disc with a collider along its rim)
// and the generator with its two gyroscopes, their effects, and the builder a scenario calls.
#include <glm/glm.hpp>

#include "engine/core/Core.h"

class MachineworldShield;
class MachineworldGenerator;

struct MachineworldContent {
  engine::Template shield;
  engine::Template generator;
  engine::Template generatorExplosion;
};

const MachineworldContent& RegisterMachineworldContent();

// Outer radius of the shield's look and collider band (its rim runs 74..86 units out).
inline constexpr float kShieldOuterRadius = 86.0f;
inline constexpr float kShieldInnerRadius = 74.0f;
inline constexpr float kGeneratorRadius = 4.5f;

struct MachineworldInstance {
  MachineworldShield* shield = nullptr;
  MachineworldGenerator* generator = nullptr;
};
// A shield centred at `centre` and a generator at `generatorAt`, under `parent`.
MachineworldInstance BuildMachineworld(engine::SceneObject* parent, glm::vec2 centre, glm::vec2 generatorAt);
