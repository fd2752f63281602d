/*
 * Turns the movement of a collider into box updates of the navigation grid. ScanNodes polls: it
 * drops finished requests, compares the collider's present box, rotation and enabled state with
 * the prev* fields, and calls DoUpdateGraphs when they differ enough. DoUpdateGraphs sends the old
 * and new boxes through Send, whose ids in pendingGraphUpdates hold back the next check, and then
 * makes the present state the new baseline.
 */
#include "game/ai/LocalisedGridObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics2D.h"
#include "game/ai/NavigationGrid.h"

namespace Quillon::AI {

void LocalisedGridObstacle::Awake() {
  thisCollider = GetComponent<engine::Collider2D>();
  pendingGraphUpdates.reserve(4);
  prevBounds = bounds();
  prevRotation = transform().rotation();
  // Starting from false makes the first check with an enabled collider send its box, though
  // nothing has moved yet.
  prevEnabled = false;
}

ObstacleBox LocalisedGridObstacle::bounds() const {
  ObstacleBox box;
  box.centre.z = transform().position().z;
  if (engine::Collider2D* c = thisCollider.get()) {
    const engine::Bounds2D b = c->bounds();
    box.centre = glm::vec3(b.centre, box.centre.z);
    box.extents = glm::vec3(b.extents, 0.0f);
  }
  box.extents.z += boxDepthExtent;
  return box;
}

bool LocalisedGridObstacle::colliderEnabled() const {
  const engine::Collider2D* c = thisCollider.get();
  return c && c->enabled();
}

float LocalisedGridObstacle::BoundsVolume(const ObstacleBox& box) {
  const glm::vec3 size = box.extents * 2.0f;
  return std::abs(size.x * size.y * size.z);
}

void LocalisedGridObstacle::Send(const ObstacleBox& box) {
  engine::NavSystem* nav = ActiveNavigation();
  if (!nav) return;
  const glm::vec3 lo = box.min(), hi = box.max();
  pendingGraphUpdates.push_back(nav->UpdateBox({lo.x, lo.y}, {hi.x, hi.y}));
}

void LocalisedGridObstacle::ScanNodes() {
  engine::NavSystem* nav = ActiveNavigation();
  // Only finished ids at the front are dropped; one behind a pending id waits its turn. Without a
  // kit the whole list is emptied, as there is nothing to ask about it.
  while (!pendingGraphUpdates.empty() && (!nav || nav->StageOf(pendingGraphUpdates.front()) !=
                                                     engine::GraphUpdateStage::Pending))
    pendingGraphUpdates.erase(pendingGraphUpdates.begin());
  if (!nav || nav->isScanning()) return;
  const float now = engine::Time::realtimeSinceStartup();
  // The engine has no edit mode, so the game is always playing here.
  if (now - lastCheckTime < nodeScanTime || !pendingGraphUpdates.empty()) return;
  lastCheckTime = now;

  if (colliderEnabled()) {
    // Bounds follow bodies as of the last physics step; a frame without one (the game
    // paused) would hide the move.
    engine::Physics2D::SyncTransforms();
    const ObstacleBox next = bounds();
    const glm::quat rotation = transform().rotation();
    // A quaternion and its negative are the same rotation, hence the abs. A turn of 10 degrees
    // gives a dot of cos 5 = 0.996, and twice its arc cosine is the 10 degrees again.
    const float dot = std::abs(glm::dot(prevRotation, rotation));
    const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f));
    const float error2 = updateError * updateError;
    const glm::vec3 dMin = prevBounds.min() - next.min(), dMax = prevBounds.max() - next.max();
    if (glm::dot(dMin, dMin) > error2 || glm::dot(dMax, dMax) > error2 ||
        glm::length(next.extents) * angle > updateError || !prevEnabled)
      DoUpdateGraphs();
  } else if (prevEnabled) {
    DoUpdateGraphs();
  }
}

void LocalisedGridObstacle::DoUpdateGraphs() {
  if (!thisCollider) return;
  engine::Physics2D::SyncTransforms();
  if (colliderEnabled()) {
    const ObstacleBox next = bounds(), prev = prevBounds;
    const glm::vec3 lo = glm::min(next.min(), prev.min()), hi = glm::max(next.max(), prev.max());
    const ObstacleBox merged{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    // One request is used when the joint box is smaller than the two apart. A 10 by 10 box moved
    // by 4 joins to 14 by 10, 140 against 200, and goes as one; moved by 12 it would be 220, so
    // two are sent.
    if (BoundsVolume(merged) < BoundsVolume(next) + BoundsVolume(prev)) {
      Send(merged);
    } else {
      Send(prev);
      Send(next);
    }
    prevBounds = next;
  } else {
    // A collider switched off has only its old footprint to clear, so prevBounds is sent and kept.
    Send(prevBounds);
  }
  prevEnabled = colliderEnabled();
  prevRotation = transform().rotation();
  lastCheckTime = engine::Time::realtimeSinceStartup();
}

void LocalisedGridObstacle::OnDisable() {
  if (ActiveNavigation()) {
    Send(prevBounds);
    // After a re-enable the next check sees a change and sends the box again, even at the same
    // place.
    prevEnabled = false;
  }
  pendingGraphUpdates.clear();
}

}  // namespace Quillon::AI
