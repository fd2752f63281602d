#pragma once
// Keeps the two anchors at `distance` (or at most that far with maxDistanceOnly).
#include "engine/physics/Joint2D.h"

namespace engine {

class DistanceJoint2D final : public Joint2D {
 public:
  // The far end defaults to the connected body's origin (or the world origin).
  DistanceJoint2D() { autoConfigureConnectedAnchor = false; }
  float distance() const { return distance_; }
  void SetDistance(float d);
  // When set, the distance is taken from the anchors when the joint is made.
  bool autoConfigureDistance = true;
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool only);

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, const glm::vec2& worldAnchorA,
                       const glm::vec2& worldAnchorB) override;
  void ResetAutoConfiguration() override { distanceResolved_ = false; }

 private:
  float distance_ = 1.0f;
  bool maxDistanceOnly_ = false;
  bool distanceResolved_ = false;
};

}  // namespace engine
