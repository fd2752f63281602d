#pragma once
// Surface response of a collider. Friction combines as the geometric mean and bounciness as
// the maximum of the two colliders in contact (Box2D's mixing rules).
namespace engine {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

}  // namespace engine
