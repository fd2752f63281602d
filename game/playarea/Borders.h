#pragma once
// The play area's border: a ring of trigger colliders around the origin. Loose bodies that drift
// into it are pushed back towards the origin, and so are weapons that are not flying and whose
// data asks for it. Its radius is published to the background shader, which draws the ring.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/PlayAreaBorder.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

class Borders : public engine::Behaviour, public Quillon::Utilities::PlayAreaBorder {
 public:
  static constexpr const char* kBorderSizeProperty = "_BorderSize";
  // Below this mass a body is pushed as hard as its mass, so light ones come back as fast as
  // heavy ones of this mass would not.
  static constexpr float kHeavyMass = 10.0f;

  static inline engine::Ref<Borders> instance;
  static inline float borderSize = 1.0f;
  static inline std::vector<engine::Ref<engine::Collider2D>> colliders;

  int defaultBorder = 250;
  float totalBorderSize() const { return borderSize * static_cast<float>(defaultBorder); }

  void SetBorderSize(float newValue);
  static void SetForce(engine::Rigidbody2D& rb);
  // The force SetForce adds to a body of `mass` at `position`.
  static glm::vec2 BorderForce(glm::vec2 position, float mass);
  // True when the border pushes this body (loose bodies, and resting weapons that ask for it).
  static bool Pushes(const engine::SceneObject& object);

  // PlayAreaBorder
  float BorderScale() const override { return borderSize; }
  float TotalBorderSize() const override { return totalBorderSize(); }
  bool IsBorder(const engine::SceneObject& object) const override;
  std::span<const engine::Ref<engine::Collider2D>> BorderColliders() const override { return colliders; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
};
